/*
 * Searches a message box by keyword and month and lists the matches page by page. viewDidLoad
 * copies box and category and builds the header: a bare search bar for favourites, a bar with
 * month and search buttons elsewhere. doSearch asks for a first page and triggerLoadMore for the
 * next one, both through getListData; gotoShowList then stores the rows, sets b_more_ and reloads
 * the table. The month sheet answers by notification, and b_flag_ marks the time it is open.
 */
#include "familyschool/SearchViewController.h"

#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "familyschool/ListSearchHeaderView.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSClinet.h"
#include "familyschool/SMSDetailOpening.h"
#include "clients/familyschool/SMSMsgList.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/TSLocateView.h"

#include <cmath>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kSearchLoadMoreIdentifier = "LoadMoreCell";

// Turns "202403" into "2024 - 03月". Text shorter than six characters is returned unchanged, which
// also keeps substr from throwing on a start past the end.
std::string searchMonthText(const std::string& month)
{
    if (month.size() < 6)
        return month;
    return month.substr(0, 4) + " - " + month.substr(4, 2) + "月";
}

} // namespace

SearchViewController::SearchViewController() = default;
SearchViewController::~SearchViewController() = default;

bool SearchViewController::isFavourites() const
{
    return commandType_ == MessageScreenParams::kFavBox;
}

void SearchViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setBackPageItem();
    b_more_ = false;
    b_flag_ = false;
    smstype_ = MessageScreenParams::smstype();
    commandType_ = MessageScreenParams::commandType();
    loctime_ = DateFormat::format(WallClock::now(), "yyyyMM");
    keyString_.clear();

    tableView_ = std::make_shared<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setRowHeight(60);
    // Each result row is measured as it comes on screen.
    tableView_->setEstimatedRowHeight(FamilySchoolTableViewBaseCell::kEstimatedRowHeight);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(tableView_);

    // The favourites header has no month label, so top_date_ stays null there and monthChanged has
    // to test it.
    if (isFavourites()) {
        searchBar_ = std::make_shared<SearchBar>(Rect(0, 0, Screen::kWidth, kFavHeaderHeight));
        tophead_ = searchBar_;
    } else {
        auto header = std::make_shared<ListSearchHeaderView>();
        searchBar_ = header->searchBar();
        top_date_ = header->monthLabel();
        top_date_->setText(searchMonthText(loctime_));
        header->monthBtn()->addTarget(this, &SearchViewController::selectDate, ControlEvent::TouchUpInside);
        header->searchBtn()->addTarget(this, &SearchViewController::search_sms, ControlEvent::TouchUpInside);
        tophead_ = header;
    }
    searchBar_->setDelegate(self_.as<SearchBarDelegate>(this));
    searchBar_->setText("");
    searchBar_->becomeFirstResponder();
}

void SearchViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // Observed only while the screen is showing; viewWillDisappear drops the token. The sheet is a
    // shared instance, so other screens' month changes are kept out this way and by b_flag_.
    monthToken_ = NotificationCenter::defaultCenter().addObserver(
        TSLocateView::kMonthChangedNotification, bindWeak(this, &SearchViewController::monthChanged));
}

void SearchViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    monthToken_ = {};
    HuoDongBaseVC::viewWillDisappear(animated);
}

void SearchViewController::toast(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void SearchViewController::doSearch()
{
    keyString_ = searchBar_->text();
    // The box lists a teacher's replies from parents under category "2" too.
    if (commandType_ == MessageScreenParams::kReceiveBox && smstype_ == "7")
        smstype_ = "2";
    if (keyString_.empty()) {
        toast(kEmptyKeyword);
        return;
    }
    searchBar_->resignFirstResponder();
    getListData(false);
}

// Closes the keyboard even when the keyword turns out to be empty; doSearch on its own leaves it
// open in that case so the user can go on typing.
void SearchViewController::search_sms()
{
    searchBar_->resignFirstResponder();
    doSearch();
}

// Reached from a tap on the last row and from the end of a drag. The empty check protects
// getListData, which takes its cursor from the last message.
void SearchViewController::triggerLoadMore()
{
    if (tablist_.empty() || !b_more_)
        return;
    if (loadMoreIndicator_)
        loadMoreIndicator_->startAnimating();
    getListData(true);
}

void SearchViewController::getListData(bool further)
{
    // One loading overlay however many requests replace each other; toasts stay.
    if (!loadingHud_.lock()) {
        auto hud = ProgressHud::showHUDAddedTo(*view(), true);
        hud->setLabelText("加载中...");
        loadingHud_ = hud;
    }
    // A first page starts from "0"; a further one continues after the last row shown. If that
    // row's id is "315", the request carries "315" and a size of "20".
    const std::string cursor = further ? tablist_.back().msg_id : "0";
    const std::string size = further ? "20" : kFirstPageSize;
    pageSlot_.start(
        [&](auto done) {
            return SMSClinet::sharedClient().SMSbox(
                smstype_, commandType_, loctime_, cursor, size, keyString_, std::move(done));
        },
        [this, further](ServiceResult<SMSMsgList> result) {
            // The indicator and the overlay are cleared before the result is looked at, so the
            // failure paths below do not leave them running.
            if (loadMoreIndicator_)
                loadMoreIndicator_->stopAnimating();
            if (auto hud = loadingHud_.lock())
                hud->hide(true);
            loadingHud_.reset();
            if (!result) {
                toast("通讯失败");
                return;
            }
            SMSMsgList& page = result.value();
            // A reply without a result code counts as a failure. Rows and b_more_ stay as they
            // were, so loading can be tried again.
            if (page.result.value_or("") != "1") {
                AlertView::show("获取数据失败", describe(page.desc), "确定");
                return;
            }
            gotoShowList(std::move(page.msgList), further);
        });
}

// A first page replaces the list, a further one is appended. After a first page of 10 rows the
// load-more row appears; after 9 it does not. Later pages are judged differently: a short page of
// 3 keeps the row, and only an empty page removes it.
void SearchViewController::gotoShowList(std::vector<SMSMsg> page, bool further)
{
    // Rows are measured as they come on screen (heightForRowAtIndexPath).
    if (!further) {
        tablist_ = std::move(page);
        b_more_ = tablist_.size() > 9;
        if (tablist_.empty())
            toast(kNoResults);
    } else {
        if (page.empty()) {
            b_more_ = false;
            toast("已没有更多数据");
        }
        tablist_.insert(
            tablist_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
    tableView_->reloadData();
}

// Opens the month sheet once: b_flag_ blocks a second tap until monthChanged clears it. Scrolling
// is locked meanwhile, since the sheet is placed by the table's offset at this moment.
void SearchViewController::selectDate()
{
    if (b_flag_)
        return;
    b_flag_ = true;
    tableView_->setScrollEnabled(false);
    view()->endEditing(true);
    const auto& sheet = TSLocateView::getInstance();
    sheet->configDataWithTitle(
        "切换日期", loctime_, self_.as<SearchViewController>(this), "search" + loctime_);
    sheet->showInView(*view(), static_cast<int>(std::trunc(tableView_->contentOffset().y)));
}

void SearchViewController::monthChanged(const Notification& notification)
{
    if (!b_flag_)
        return;
    // Unlocking comes before the empty check, so an answer without a month still gives the table
    // its scrolling back.
    tableView_->setScrollEnabled(true);
    b_flag_ = false;
    const std::string month = notification.objectText();
    if (month.empty())
        return;
    // The next search looks in the new month; the results shown stay.
    loctime_ = month;
    if (top_date_)
        top_date_->setText(searchMonthText(loctime_));
}

void SearchViewController::onBack()
{
    // The delegate is told while the screen is still in place, before the pop or dismissal starts.
    if (auto delegate = delegate_.lock())
        delegate->SearchViewControllerDidDismiss(*this);
    NavigationController* navigation = navigationController();
    // A navigation stack cannot pop its root, so a screen that is alone on its stack, or has none,
    // is dismissed instead.
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

// With 20 messages and more to come there are 21 rows; index 20, one past the last message, is the
// load-more row. The height, cell and selection methods tell the two kinds apart by the same
// comparison.
int SearchViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(tablist_.size()) + (b_more_ ? 1 : 0);
}

double SearchViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row >= 0 && static_cast<size_t>(path.row) < tablist_.size())
        return FamilySchoolTableViewBaseCell::rowHeight(tablist_[static_cast<size_t>(path.row)], heightRule_);
    return kLoadMoreRowHeight;
}

double SearchViewController::estimatedHeightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    return path.row >= 0 && static_cast<size_t>(path.row) < tablist_.size()
        ? FamilySchoolTableViewBaseCell::kEstimatedRowHeight
        : kLoadMoreRowHeight;
}

double SearchViewController::heightForHeaderInSection(TableView&, int)
{
    return isFavourites() ? kFavHeaderHeight : ListSearchHeaderView::kHeight;
}

View::Ptr SearchViewController::viewForHeaderInSection(TableView&, int)
{
    // The same view is handed back each time, so reloading the table keeps the typed keyword.
    return tophead_;
}

TableViewCell::Ptr SearchViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || static_cast<size_t>(path.row) >= tablist_.size()) {
        auto cell = table.dequeueReusableCellWithIdentifier(kSearchLoadMoreIdentifier);
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kSearchLoadMoreIdentifier);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            cell->textLabel().setTextAlignment(TextAlignment::Center);
            cell->textLabel().setFont(Font::systemFont(15));
            // The indicator is made together with its cell, so it is null until the load-more row
            // has first been built; its users test for that.
            loadMoreIndicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
            loadMoreIndicator_->setHidesWhenStopped(true);
            cell->setAccessoryView(loadMoreIndicator_);
        }
        cell->textLabel().setText(b_more_ ? "点击加载更多" : "");
        return cell;
    }
    // The cast gives null both when no cell is waiting and when it is of another class, and a new
    // cell is made in either case.
    auto cell = std::dynamic_pointer_cast<FamilySchoolTableViewBaseCell>(
        table.dequeueReusableCellWithIdentifier(FamilySchoolTableViewBaseCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<FamilySchoolTableViewBaseCell>();
    SMSMsg& message = tablist_[static_cast<size_t>(path.row)];
    // The returned height is not used here. The call makes sure the message is measured before
    // totalheight is read for the line below.
    FamilySchoolTableViewBaseCell::rowHeight(message, heightRule_);
    cell->setValueWith(message);
    cell->selectButton()->setHidden(true);
    ImageView& line = *cell->backgroudImageView();
    const Rect lineFrame = line.frame();
    // Puts the line on the row's last point: a total height of 84 gives y = 83.
    line.setFrame(Rect(lineFrame.x(), message.totalheight - 1, lineFrame.width(), lineFrame.height()));
    return cell;
}

void SearchViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row < 0)
        return;
    const auto row = static_cast<size_t>(path.row);
    // A row past the messages is the load-more row, so tapping it fetches a page instead of
    // opening a detail.
    if (row < tablist_.size())
        SMSDetailOpening::open(*this, tablist_[row]);
    else if (!tablist_.empty())
        triggerLoadMore();
}

void SearchViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    // True once the table is dragged past its end. With content of 1000 in a frame of 600 the
    // limit is 400, so 401 loads and 400 does not. Content shorter than the frame gives a negative
    // limit that an ordinary drag passes; b_more_ then decides in triggerLoadMore.
    if (scrollView.contentOffset().y > scrollView.contentSize().height - scrollView.frame().height())
        triggerLoadMore();
}

void SearchViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // Set on each appearance, as the counterpart of the disappearing() call in viewWillDisappear.
    chatBanner_.appeared(bindWeak(this, &SearchViewController::ShowNotifitionPage));
}

void SearchViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
