#pragma once
// "班级讨论区": the first-generation discussion board of the signed-in user's
// class, newest first: ten posts, then twenty older ones for each tap on the
// last row "点击加载更多" (until an older page comes back empty); pulling down
// or choosing another month reloads. A post opens its detail, "新建" the
// composer. A page reaches only the request that asked for it, and a second
// tap on the last row while a page loads asks for nothing.
#include "clients/discussion/TwiterInfo.h"
#include "screenkit/ChatBannerAnswer.h"
#include "discussion/StatusCell.h"
#include "screenkit/RecordListVC.h"

#include <memory>
#include <vector>

namespace hs {


class TwiterListViewController : public RecordListVC<TwiterInfo>, public StatusCellDelegate {
public:
    static constexpr const char* kTitle = "班级讨论区";
    static constexpr const char* kFirstPageSize = "10";
    static constexpr const char* kOlderPageSize = "20";
    static constexpr double kLoadMoreHeight = 50;
    static constexpr const char* kMonthChangedNotification = "MonthChangedNotification";

    TwiterListViewController();
    ~TwiterListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

    // "新建": the composer of a new post.
    void newSMS();

protected:
    // Only an empty older page ends the paging.
    int pageSize() const override { return 1; }
    bool showsLoadMoreRow() const override { return true; }
    platform::TableViewCell::Ptr cellForRecord(platform::TableView&, const TwiterInfo& record, int row) override;
    void didSelectRecord(const TwiterInfo& record, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;

private:
    void monthChanged();
    void present(const platform::ViewController::Ptr& screen);

    // The cell set up for each row, kept until a first page replaces the rows:
    // laying out a post's text is costly.
    std::vector<std::shared_ptr<StatusCell>> cells_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
