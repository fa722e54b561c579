#pragma once
// "校园记者站": the school news of the current class, in sections by day in the
// order the service sends them, with "点击加载更多" after the last item while
// more may come and pull-down to read the first page again. A page reaches this
// screen alone, taken as the kind it was asked as (replacing or extending the
// list), also while a detail covers the screen. A row opens the news detail,
// presented in a navigation stack of its own; "ShowNotifition" opens the older
// chat screen while this screen is in view.
#include "clients/news/SchoolNewsInfo.h"
#include "core/RequestSlot.h"
#include "platform/foundation/ObserverToken.h"
#include "screenkit/DragReloadTableViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class ReporterStationViewController : public DragReloadTableViewController {
public:
    static constexpr const char* kTitle = "校园记者站";
    static constexpr const char* kLoadMoreText = "点击加载更多";
    static constexpr const char* kNoMoreData = "已没有更多数据";
    static constexpr const char* kEmptyText = "暂无新闻";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kLoadFailedTitle = "获取数据失败";
    static constexpr const char* kTransportFailed = "通讯失败";
    static constexpr const char* kTimePrefix = "发稿时间:";
    static constexpr const char* kCellIdentifier = "CellIdentifier";
    // The user-defaults keys through which a chosen item reaches its detail.
    static constexpr const char* kNewsIdKey = "news_id";
    static constexpr const char* kNewsNameKey = "news_name";
    static constexpr const char* kInsertTimeKey = "Insert_time";

    using Section = std::vector<SchoolNewsInfo>;

    ReporterStationViewController();
    ~ReporterStationViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Pull-down: the first page, replacing the list, with the load-more row offered again.
    void refresh() override;
    // The page after the last item shown; ignored while a page is read.
    void loadMore();

    const std::vector<Section>& tablist() const { return tablist_; }
    bool offersMore() const { return b_more_; }
    // A page request runs.
    bool isReading() const { return pageSlot_.isBusy(); }

    // `page` appended to `sections`: an item joins the last section when it is of
    // the same day, else starts a new one.
    static void mergePage(std::vector<Section>& sections, const std::vector<SchoolNewsInfo>& page);

    // --- table
    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::string titleForHeaderInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    enum class PageKind { Replace, Extend };

    void getListData(const std::string& newsId, PageKind kind);
    void gotoShowList(const std::vector<SchoolNewsInfo>& page, PageKind kind);
    bool isLoadMoreRow(const platform::IndexPath& path) const;
    const SchoolNewsInfo* itemAt(const platform::IndexPath& path) const;
    void openDetail(const SchoolNewsInfo& item);
    void ShowNotifitionPage();
    void showEmptyText(bool show);

    std::vector<Section> tablist_;
    bool b_more_ = true;
    std::weak_ptr<platform::ProgressHud> loadingHud_;
    std::shared_ptr<platform::Label> emptyLabel_;
    platform::ObserverToken chatToken_;
    // Last, so that a reply in flight is dropped before anything above goes.
    RequestSlot pageSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
