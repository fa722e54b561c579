#pragma once
// What the two month-by-month message boxes share (FamilySchoolViewController,
// OfficeMessageViewController): one box and category of one month read page by
// page with the last message's id as cursor, a month header with the month
// picker and the search button, a "点击加载更多" row, multi-delete in a selection
// mode, and the message detail on a tap.
//
// Each page reply goes to the request that asked (one replacing slot: a late
// reply of an earlier request is dropped) and is taken as the page kind it was
// asked as. Ticks follow a selection set keyed by message id, emptied whenever
// the list is replaced. A subclass gives the page size, the row heights, the
// unread lowering and its right button.
#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSMsg.h"
#include "core/RequestSlot.h"
#include "familyschool/CustomMenuItem.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "familyschool/NewSmsViewController.h"
#include "familyschool/SMSDetailViewController.h"
#include "familyschool/SearchViewController.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/DragReloadTableViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicatorView;
class ProgressHud;
class Button;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class SMSMsgList;

class MessageBoxBase : public DragReloadTableViewController,
                       public FamilySchoolTableViewBaseCellDelegate,
                       public SearchViewControllerDelegate,
                       public CustomMenuItemDelegate,
                       public NewSmsViewControllerDelegate,
                       public SMSDetailViewControllerDelegate {
public:
    static constexpr const char* kLoadMoreText = "点击加载更多";
    static constexpr const char* kLoadMoreIdentifier = "LoadMoreCell";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kLoadFailedTitle = "获取数据失败";
    static constexpr const char* kTransportFailed = "通讯失败";
    static constexpr const char* kNoMoreData = "已没有更多数据";
    static constexpr const char* kNoData = "暂无数据";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kNothingTicked = "请勾选要选中的信息";
    static constexpr const char* kConfirmTitle = "提示";
    static constexpr const char* kConfirmDelete = "确定删除选中的信息？";
    static constexpr const char* kMonthSheetTitle = "切换日期";
    static constexpr const char* kFurtherPageSize = "20";
    static constexpr double kHeaderHeight = 50;
    static constexpr double kLoadMoreRowHeight = 44;

    MessageBoxBase();
    ~MessageBoxBase() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::vector<SMSMsg>& tablist() const { return tablist_; }
    const std::string& commandType() const { return commandType_; }
    const std::string& smstype() const { return smstype_; }
    const std::string& loctime() const { return loctime_; }
    bool hasMore() const { return b_more_; }
    bool isSelecting() const { return isCancle_; }
    // Ids of the ticked messages, in the order ticked.
    const std::vector<std::string>& selectedIds() const { return selectedIds_; }
    const std::shared_ptr<platform::Label>& monthLabel() const { return top_date_; }
    const std::shared_ptr<platform::Button>& searchButton() const { return search_bt_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return cancleBtn_; }

    // First page of the current box and month.
    void refresh() override;
    void triggerLoadMore() override;
    // The reload the detail and the search ask for: the pull-down header shows
    // its loading state and the first page is read again.
    void reloadFromTop();

    // The message menu's rows: 0 write, 1 inbox, 2 outbox (the box switches in
    // place and keeps its month); any other index does nothing.
    void pressBtn(int index) override;
    // Shows the message menu under the navigation bar (made the first time);
    // a tap beside it hides it.
    void showMenu();
    // Pushes the compose screen, this box its delegate, titled `title` when given.
    void pushCompose(const std::string& title = {});
    // A message written from this box went out: the list shows it.
    void NewSmsViewControllerDidSend(NewSmsViewController&) override;
    void pressBgBtn();
    const std::shared_ptr<CustomMenuItem>& customMenuItem() const { return customMenuItem_; }

    void selectDate();
    void search_sms();
    void btnClick();
    void onBack() override;

    // The detail removed a favourite, or a message went out from it: the
    // list shows the change.
    void SMSDetailViewControllerDidCancelFav(SMSDetailViewController&) override { reloadFromTop(); }
    void SMSDetailViewControllerDidSend(SMSDetailViewController&) override { reloadFromTop(); }

    // The search went back: this box's own first page again.
    void SearchViewControllerDidDismiss(SearchViewController&) override { reloadFromTop(); }

    // --- cell delegate: selection mode
    void longPress(FamilySchoolTableViewBaseCell& cell) override;
    void selectBtn(FamilySchoolTableViewBaseCell& cell) override;

    // --- table
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double estimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void viewDidAppear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

protected:
    // The first page's size ("20" or "25").
    virtual std::string firstPageSize() const = 0;
    // Works out a record's row heights when its page arrives (the search
    // opened from here uses the same rule).
    using HeightRule = FamilySchoolTableViewBaseCell::HeightRule;
    virtual HeightRule heightRule() const = 0;
    // Unread lowering when a message is opened.
    virtual void lowerOnOpen(const SMSMsg& message) = 0;
    // Unread lowering once a delete of `msgId` succeeded; runs even when the
    // screen has gone, so it captures what it needs.
    virtual std::function<void(const std::string& msgId)> lowerOnDelete() const { return {}; }
    // The hand-over of a menu row.
    virtual MessageScreenParams::Opening menuRow(int row) const = 0;
    // Whether a long press offers the selection mode.
    virtual bool offersSelection() const { return true; }
    // Background colour of a shown check box (none by default).
    virtual void styleCheckBox(platform::Button&) const { }
    // Header height (0 hides it).
    virtual double headerHeight() const { return kHeaderHeight; }

    // State a subclass sets while it loads its view.
    std::string commandType_;
    std::string smstype_;
    std::string smstitle_;
    // Called by viewDidLoad after the common set-up, before the first page.
    virtual void configure() { }

private:
    // One box request: the first page (cursor "0") or the next one (after
    // the last message's id); its reply comes back to this screen only.
    void getListData(bool further);
    // Takes a page as the kind it was asked as.
    void gotoShowList(std::vector<SMSMsg> page, bool further);
    void showNoDataLabel(bool show);
    void loadMore();
    void monthChanged(const platform::Notification& notification);
    void setMonthText();
    void setSelecting(bool on);
    void updateDeleteTitle();
    void deleteSelected();
    void openMessage(const SMSMsg& message);
    platform::TableViewCell::Ptr loadMoreCell(platform::TableView& table);

    std::vector<SMSMsg> tablist_;
    std::string loctime_;
    bool b_more_ = false;
    bool b_flag_ = false;
    bool isCancle_ = false;
    std::vector<std::string> selectedIds_;
    platform::View::Ptr tophead_;
    std::shared_ptr<platform::Label> top_date_;
    std::shared_ptr<platform::Button> search_bt_;
    std::shared_ptr<platform::Label> noDataLabel_;
    std::shared_ptr<platform::Button> cancleBtn_;
    std::shared_ptr<platform::ActivityIndicatorView> loadMoreIndicator_;
    std::shared_ptr<platform::Button> bgButton_;
    std::shared_ptr<CustomMenuItem> customMenuItem_;
    platform::ObserverToken monthToken_;
    std::weak_ptr<platform::ProgressHud> loadingHud_;
    platform::SelfDelegate self_;
    // Last, so a reply in flight is dropped before anything above goes.
    RequestSlot pageSlot_{RequestSlot::Policy::ReplaceRunning};
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
