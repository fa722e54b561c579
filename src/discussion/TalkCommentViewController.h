#pragma once
// "评论": the comments of one second-generation post (or, in forward mode, the
// posts that forwarded it), fifteen on the first page; a drag past the end or
// a tap on "点击加载更多" asks for more after the last row's id, list_page × 15
// of them (list_page rises before each further page and again when one brings
// rows: 30, 60, 90...), until a further page brings none; pulling down
// reloads. "新建" opens the comment composer; a sent comment reloads the list
// and tells the opener. Each row's "举报" reports it.
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/RecordListVC.h"
#include "widgets/FamilySchoolCell.h"

#include <functional>
#include <memory>
#include <string>

namespace hs {

// One row of the list: a comment, or a post that forwarded the post.
struct TalkCommentRow {
    std::string id;
    std::string userName;
    std::string time;
    std::string text;
};

class TalkCommentViewController : public RecordListVC<TalkCommentRow>, public FamilySchoolCellDelegate {
public:
    static constexpr const char* kTitle = "评论";
    static constexpr int kPageSize = 15;

    TalkCommentViewController(long long postId, bool isForward);
    ~TalkCommentViewController() override;

    long long postId() const { return m_topicId; }
    bool isForwardMode() const { return m_isForward; }

    // Runs after a comment was sent from this list.
    std::function<void()> onCommentAdded;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    // Dragged past the end with "点击加载更多" shown: the next page.
    void triggerLoadMore() override { loadMoreByRow(); }
    // The page counter of load more: 1 after every refresh.
    int listPage() const { return list_page; }

    // "新建": the comment composer of this post.
    void newCommit();

    std::string OnCommentId(int tag) override;
    void OnReportRet(bool ok) override;

protected:
    int pageSize() const override { return kPageSize; }
    // A full first page, or any further page that brought rows.
    bool hasMoreAfter(int page, int count) override
    {
        return page == kFirstPage ? count >= kPageSize : count > 0;
    }
    bool showsLoadMoreRow() const override { return true; }
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const TalkCommentRow& record, int row) override;
    void didSelectRecord(const TalkCommentRow&, int) override { }
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;

private:
    std::shared_ptr<FamilySchoolCell> commentBody(const TalkCommentRow& record, int row);

    long long m_topicId;
    bool m_isForward;
    int list_page = 1;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
