#pragma once
// "评论": the comments of one first-generation post, newest first, twenty at a
// time: a tap on the last row "点击加载更多" asks for the twenty after the last
// comment shown (until a page comes back empty); pulling down reloads. "新建"
// opens the comment composer, and a sent comment reloads the list. Each row's
// "举报" reports that comment.
#include "clients/discussion/TwitterCommentInfo.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/RecordListVC.h"
#include "widgets/FamilySchoolCell.h"

#include <memory>
#include <string>

namespace hs {

class TwitterCommentViewController : public RecordListVC<TwitterCommentInfo>, public FamilySchoolCellDelegate {
public:
    static constexpr const char* kTitle = "评论";
    static constexpr const char* kPageSize = "20";

    explicit TwitterCommentViewController(std::string postId);
    ~TwitterCommentViewController() override;

    const std::string& postId() const { return postId_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

    // "新建": the comment composer of this post.
    void newCommit();

    std::string OnCommentId(int tag) override;
    void OnReportRet(bool ok) override;

protected:
    int pageSize() const override { return 1; }
    // An empty further page is told ("已没有更多数据") and the row stays: a
    // comment written since may be asked for with it.
    bool hasMoreAfter(int, int) override { return true; }
    bool showsLoadMoreRow() const override { return true; }
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const TwitterCommentInfo& record, int row) override;
    void didSelectRecord(const TwitterCommentInfo&, int) override { }
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;

private:
    std::shared_ptr<FamilySchoolCell> commentBody(const TwitterCommentInfo& record, int row);

    std::string postId_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
