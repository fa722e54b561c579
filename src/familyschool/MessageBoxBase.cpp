/*
 * Shows one month of one message box as a table, reads it page by page, and lets the user open,
 * search, tick and delete messages. Box, category and month are kept here and go into each page
 * request, so a change of any of them is followed by a reload from the top. A good reply passes
 * from getListData to gotoShowList, which updates the list, the ticks and the flag for a further
 * page before the table is redrawn. Deletes run outside the page slot, so several can be under way
 * at once and finish after the screen has gone.
 */
#include "familyschool/MessageBoxBase.h"

#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSClinet.h"
#include "familyschool/SMSDetailOpening.h"
#include "clients/familyschool/SMSMsgList.h"
#include "core/UserScoped.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/TSLocateView.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kBoxCellIdentifier = FamilySchoolTableViewBaseCell::kReuseIdentifier;

// "yyyyMM" as "yyyy - MM月".
std::string boxMonthText(const std::string& month)
{
    // A text shorter than six characters is shown as it is, because substr throws when its start
    // lies past the end. "202405" becomes "2024 - 05月".
    if (month.size() < 6)
        return month;
    return month.substr(0, 4) + " - " + month.substr(4, 2) + "月";
}

} // namespace

MessageBoxBase::MessageBoxBase() = default;
MessageBoxBase::~MessageBoxBase()
{
    // The menu's layer lives in the navigation controller's view.
    if (bgButton_)
        bgButton_->removeFromSuperview();
}

void MessageBoxBase::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Each message row is measured as it comes on screen.
    tableView()->setEstimatedRowHeight(FamilySchoolTableViewBaseCell::kEstimatedRowHeight);
    b_more_ = false;
    b_flag_ = false;
    // The box and category come from the shared screen parameters once, here; later requests read
    // the members, which the message menu may change.
    smstype_ = MessageScreenParams::smstype();
    commandType_ = MessageScreenParams::commandType();
    smstitle_ = MessageScreenParams::smstitle();
    // The box opens on the current month. This has to be set before setMonthText and the first
    // request, which both read it.
    loctime_ = DateFormat::format(WallClock::now(), "yyyyMM");

    TableView& table = *tableView();
    table.setRowHeight(60);
    table.setSeparatorStyle(TableViewCellSeparatorStyle::None);

    tophead_ = std::make_shared<View>(Rect(0, 0, Screen::kWidth, kHeaderHeight));
    tophead_->setBackgroundColor(Color::rgb255(240, 240, 240));
    top_date_ = std::make_shared<Label>(Rect(15, 8, 150, 34));
    top_date_->setFont(Font::boldSystemFont(16));
    top_date_->setBackgroundColor(Color::clear());
    tophead_->addSubview(top_date_);
    // This button has no title or image and is added after the label, so it lies over the month
    // text and turns it into a tap target.
    auto monthButton = std::make_shared<Button>(Rect(10, 8, 160, 34), ButtonType::Custom);
    monthButton->setAccessibilityIdentifier("monthButton");
    monthButton->addTarget(this, &MessageBoxBase::selectDate, ControlEvent::TouchUpInside);
    tophead_->addSubview(monthButton);
    search_bt_ = std::make_shared<Button>(Rect(Screen::kWidth - 80, 8, 70, 34), ButtonType::System);
    search_bt_->setTitle("搜索");
    search_bt_->setAccessibilityIdentifier("searchButton");
    search_bt_->addTarget(this, &MessageBoxBase::search_sms, ControlEvent::TouchUpInside);
    tophead_->addSubview(search_bt_);
    setMonthText();

    // The subclass gets its turn after the defaults are in place and before loading starts, so a
    // box or category it sets is already used by the first request.
    configure();
    startLoading();
}

void MessageBoxBase::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    // Only the screen on top answers the month sheet, so the search's sheet
    // never changes this box's month.
    monthToken_ = NotificationCenter::defaultCenter().addObserver(
        TSLocateView::kMonthChangedNotification, bindWeak(this, &MessageBoxBase::monthChanged));
}

void MessageBoxBase::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    monthToken_ = {};
    DragReloadTableViewController::viewWillDisappear(animated);
}

// Does nothing until viewDidLoad has made the label. Call it after each change of loctime_, since
// nothing else keeps the two in step.
void MessageBoxBase::setMonthText()
{
    if (top_date_)
        top_date_->setText(boxMonthText(loctime_));
}

void MessageBoxBase::refresh()
{
    getListData(false);
}

void MessageBoxBase::reloadFromTop()
{
    // Delegates can call this before the view is loaded; then there is no table to reload, and
    // viewDidLoad starts the first read itself.
    if (isViewLoaded())
        startLoading();
}

void MessageBoxBase::triggerLoadMore()
{
    loadMore();
}

void MessageBoxBase::loadMore()
{
    // The empty check protects getListData, which takes its cursor from the last message and must
    // not be asked for a further page of an empty list.
    if (tablist_.empty() || !b_more_)
        return;
    if (loadMoreIndicator_)
        loadMoreIndicator_->startAnimating();
    getListData(true);
}

void MessageBoxBase::getListData(bool further)
{
    // One loading overlay however many requests replace each other; toasts stay.
    if (!loadingHud_.lock()) {
        auto hud = ProgressHud::showHUDAddedTo(*view(), true);
        hud->setLabelText(kLoadingText);
        loadingHud_ = hud;
    }
    // The service continues after the id given as cursor, and "0" asks for the start. With
    // messages 50, 49 and 48 listed, a further page is asked for with "48". The id is copied, so
    // the request does not depend on the list staying as it is.
    const std::string cursor = further ? tablist_.back().msg_id : "0";
    const std::string size = further ? kFurtherPageSize : firstPageSize();
    pageSlot_.start(
        [&](auto done) {
            return SMSClinet::sharedClient().SMSbox(
                smstype_, commandType_, loctime_, cursor, size, "", std::move(done));
        },
        [this, further](ServiceResult<SMSMsgList> result) {
            // The overlay is held weakly, so it may already be gone. Resetting the pointer lets
            // the next request put up a new one.
            if (auto hud = loadingHud_.lock())
                hud->hide(true);
            loadingHud_.reset();
            if (loadMoreIndicator_)
                loadMoreIndicator_->stopAnimating();
            // Each outcome has to end the loading state: both failures call stopLoading here, a
            // good page does so in gotoShowList. A failure leaves the list, the ticks and b_more_
            // untouched, so the user can ask again.
            if (!result) {
                stopLoading();
                OverlayHudHelper::showMsg(kTransportFailed, *view());
                return;
            }
            SMSMsgList& page = result.value();
            // The request can arrive and still be refused. Only result "1" counts as success; a
            // missing result is treated like a refusal and shows the service's description.
            if (page.result.value_or("") != "1") {
                AlertView::show(kLoadFailedTitle, describe(page.desc), "确定");
                stopLoading();
                return;
            }
            gotoShowList(std::move(page.msgList), further);
        });
}

void MessageBoxBase::gotoShowList(std::vector<SMSMsg> page, bool further)
{
    // Rows are measured as they come on screen (heightForRowAtIndexPath).
    if (!further) {
        tablist_ = std::move(page);
        // A replaced list keeps no ticks of messages it no longer shows.
        selectedIds_.clear();
        updateDeleteTitle();
        showNoDataLabel(tablist_.empty());
        // Ten or more messages on the first page offer a further one, whatever size was asked for.
        // Nine messages give nine rows; ten give eleven, the last being the load-more row.
        b_more_ = tablist_.size() > 9;
    } else {
        // Only an empty further page ends the paging. A short one, say 3 of 20, keeps the
        // load-more row, and the next request then finds out whether anything is left.
        if (page.empty()) {
            b_more_ = false;
            OverlayHudHelper::showMsg(kNoMoreData, *view());
        }
        tablist_.insert(
            tablist_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
    // The row count depends on both tablist_ and b_more_, so the table is reloaded only after both
    // are final.
    tableView()->reloadData();
    stopLoading();
}

void MessageBoxBase::showNoDataLabel(bool show)
{
    if (!show) {
        if (noDataLabel_)
            noDataLabel_->removeFromSuperview();
        // The pointer doubles as the shown flag: while it is set, the label is not made a second
        // time.
        noDataLabel_.reset();
        return;
    }
    if (noDataLabel_)
        return;
    noDataLabel_ = std::make_shared<Label>(Rect());
    noDataLabel_->setFont(Font("HelveticaNeue", 12));
    noDataLabel_->setTextColor(Color::black());
    noDataLabel_->setBackgroundColor(Color::clear());
    noDataLabel_->setText(kNoData);
    noDataLabel_->sizeToFit();
    const Rect frame = tableView()->frame();
    noDataLabel_->setCenter(Point{frame.width() / 2, frame.height() / 2});
    tableView()->addSubview(noDataLabel_);
}

void MessageBoxBase::selectDate()
{
    // b_flag_ means that this box has a month sheet open. It blocks a second sheet and lets
    // monthChanged recognise the answer as its own.
    if (b_flag_)
        return;
    b_flag_ = true;
    TableView& table = *tableView();
    table.setScrollEnabled(false);
    const auto& sheet = TSLocateView::getInstance();
    sheet->configDataWithTitle(kMonthSheetTitle, loctime_, self_.as<MessageBoxBase>(this), "box" + loctime_);
    // The sheet is shown inside the scrolling table, so it is given the current offset, cut to
    // whole points: 130.6 becomes 130. Scrolling stays off until the answer comes, so that the
    // offset remains right.
    sheet->showInView(table, static_cast<int>(std::trunc(table.contentOffset().y)));
}

void MessageBoxBase::monthChanged(const Notification& notification)
{
    // A sheet this box did not open is not its answer.
    if (!b_flag_)
        return;
    // Scrolling and the flag are restored before the text is looked at, because an empty answer
    // also closes the sheet; it keeps the month and reloads nothing.
    tableView()->setScrollEnabled(true);
    b_flag_ = false;
    const std::string month = notification.objectText();
    if (month.empty())
        return;
    loctime_ = month;
    setMonthText();
    startLoading();
}

void MessageBoxBase::search_sms()
{
    auto search = std::make_shared<SearchViewController>();
    search->setDelegate(self_.as<SearchViewControllerDelegate>(this));
    search->setTitle(title());
    search->setHeightRule(heightRule());
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(search, true);
}

void MessageBoxBase::openMessage(const SMSMsg& message)
{
    // The unread counts are lowered before the detail is opened. This box goes along as the
    // detail's delegate, so changes made there reload the list.
    lowerOnOpen(message);
    SMSDetailOpening::open(*this, message, self_.as<SMSDetailViewControllerDelegate>(this));
}

void MessageBoxBase::showMenu()
{
    // The menu is a child of a clear button covering the screen, so hiding the button hides both,
    // and a tap beside the menu lands on the button. Without a navigation controller nothing is
    // created, and a later call can try again.
    if (!bgButton_) {
        NavigationController* navigation = navigationController();
        if (!navigation)
            return;
        bgButton_ = std::make_shared<Button>(Screen::mainScreen().bounds(), ButtonType::Custom);
        bgButton_->setBackgroundColor(Color::clear());
        bgButton_->setHidden(true);
        bgButton_->addTarget(this, &MessageBoxBase::pressBgBtn, ControlEvent::TouchUpInside);
        navigation->view()->addSubview(bgButton_);
        customMenuItem_ = CustomMenuItem::loadFromNib(Point{Screen::kWidth - CustomMenuItem::kWidth, 64});
        customMenuItem_->setDelegate(self_.as<CustomMenuItemDelegate>(this));
        bgButton_->addSubview(customMenuItem_);
    }
    bgButton_->setHidden(false);
}

void MessageBoxBase::pressBgBtn()
{
    if (bgButton_)
        bgButton_->setHidden(true);
}

void MessageBoxBase::pressBtn(int index)
{
    // The menu is closed first, for an index out of range too.
    pressBgBtn();
    if (index < 0 || index > 2)
        return;
    const MessageScreenParams::Opening opening = menuRow(index);
    MessageScreenParams::write(opening);
    if (index == 0) {
        pushCompose(opening.title);
        return;
    }
    // Only the keys the row carries are taken over; a box or category it does not mention keeps
    // its value. Both must be set before the reload, which sends them.
    for (const auto& [key, value] : opening.writes) {
        if (key == MessageScreenParams::kSmsType)
            smstype_ = value;
        else if (key == MessageScreenParams::kCommandType)
            commandType_ = value;
    }
    setTitle(opening.title);
    reloadFromTop();
}

void MessageBoxBase::pushCompose(const std::string& title)
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto compose = NewSmsViewController::compose();
    compose->setDelegate(sharedAs<MessageBoxBase>());
    if (!title.empty())
        compose->setTitle(title);
    navigation->pushViewController(compose, true);
}

void MessageBoxBase::NewSmsViewControllerDidSend(NewSmsViewController&)
{
    reloadFromTop();
}

// --- selection mode

void MessageBoxBase::longPress(FamilySchoolTableViewBaseCell&)
{
    if (!offersSelection())
        return;
    // A long press toggles: it starts the selection mode, and a second one leaves it and drops the
    // ticks.
    setSelecting(!isCancle_);
}

void MessageBoxBase::setSelecting(bool on)
{
    // Ticks never carry over from one selection to the next. They are cleared before the button
    // gets its title, so it starts without a count.
    selectedIds_.clear();
    if (on) {
        const double tableHeight = tableView()->frame().height();
        // The button goes into the screen's view, not the table, so it does not scroll with the
        // rows. In a table 500 high it runs from 440 to 480, with 20 free below.
        cancleBtn_ = std::make_shared<Button>(
            Rect(60, tableHeight - 40 - 20, Screen::kWidth - 120, 40), ButtonType::Custom);
        cancleBtn_->setTitleColor(Color::white());
        cancleBtn_->setBackgroundColor(Color::redColor());
        cancleBtn_->layer().cornerRadius = 5;
        cancleBtn_->addTarget(this, &MessageBoxBase::btnClick, ControlEvent::TouchUpInside);
        updateDeleteTitle();
        view()->addSubview(cancleBtn_);
    } else if (cancleBtn_) {
        cancleBtn_->removeFromSuperview();
        cancleBtn_.reset();
    }
    // Set before the reload, since cellForRowAtIndexPath reads it to show or hide the check boxes.
    isCancle_ = on;
    tableView()->reloadData();
}

void MessageBoxBase::updateDeleteTitle()
{
    if (!cancleBtn_)
        return;
    // Three ticks read "删除（3）"; with none the count is left out.
    const size_t total = selectedIds_.size();
    cancleBtn_->setTitle(total == 0 ? std::string(kDeleteTitle)
                                    : std::string(kDeleteTitle) + "（" + std::to_string(total) + "）");
}

void MessageBoxBase::selectBtn(FamilySchoolTableViewBaseCell& cell)
{
    // The row is looked up at the time of the tap, because cells are reused and do not belong to
    // one message. A cell that is not in the table, or the load-more row, is ignored.
    const auto path = tableView()->indexPathForCell(cell);
    if (!path || path->row < 0 || static_cast<size_t>(path->row) >= tablist_.size())
        return;
    const std::string& id = tablist_[static_cast<size_t>(path->row)].msg_id;
    auto found = std::find(selectedIds_.begin(), selectedIds_.end(), id);
    // The button's state is taken as the new one, so it must be switched before this call. Adding
    // looks for the id first, so that no id is held twice and deleted twice.
    if (cell.selectButton()->isSelected()) {
        if (found == selectedIds_.end())
            selectedIds_.push_back(id);
    } else if (found != selectedIds_.end()) {
        selectedIds_.erase(found);
    }
    updateDeleteTitle();
}

void MessageBoxBase::btnClick()
{
    if (selectedIds_.empty()) {
        OverlayHudHelper::showMsg(kNothingTicked, *view());
        return;
    }
    // The alert can outlive the screen, so it holds only a weak pointer. Only button 0 deletes.
    AlertView::show(kConfirmTitle, kConfirmDelete, "确定", {"取消"},
        [weak = std::weak_ptr<MessageBoxBase>(sharedAs<MessageBoxBase>())](AlertView&, int index) {
            if (auto self = weak.lock(); self && index == 0)
                self->deleteSelected();
        });
}

void MessageBoxBase::deleteSelected()
{
    // Copied first, because leaving the selection mode empties selectedIds_.
    const std::vector<std::string> chosen = selectedIds_;
    setSelecting(false);
    std::string command;
    if (commandType_ == MessageScreenParams::kSendBox)
        command = "delsendbox";
    else if (commandType_ == MessageScreenParams::kReceiveBox)
        command = "delrecvbox";
    else
        return; // no box command deletes favourites
    const std::weak_ptr<MessageBoxBase> weak = sharedAs<MessageBoxBase>();
    const UserScope::Owner owner = UserScope::owner();
    for (const std::string& id : chosen) {
        // Counters drop only for a delete the service confirmed, and also when
        // this screen has gone meanwhile, but only the counters of the user who
        // deleted: after a sign-out or a switch they are another user's.
        SMSClinet::sharedClient().DeleteSMSboxMsgid(id, loctime_, command,
            [weak, id, owner, lower = lowerOnDelete()](ServiceResult<SMSMsgList> result) {
                if (!result)
                    return;
                const bool ok = result.value().result.value_or("") == "1";
                if (ok && lower && owner.current())
                    lower(id);
                auto self = weak.lock();
                if (!self)
                    return;
                if (!ok)
                    OverlayHudHelper::showMsg(describe(result.value().desc), *self->view());
                // Each answered delete reloads, refused ones included. With three messages up to
                // three reloads follow, and the page slot keeps only the newest request.
                self->reloadFromTop();
            });
    }
}

void MessageBoxBase::onBack()
{
    // In selection mode the first step back only leaves that mode; the next one leaves the screen.
    if (isCancle_) {
        setSelecting(false);
        return;
    }
    DragReloadTableViewController::onBack();
}

// --- table

int MessageBoxBase::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(tablist_.size()) + (b_more_ ? 1 : 0);
}

double MessageBoxBase::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row >= 0 && static_cast<size_t>(path.row) < tablist_.size())
        return FamilySchoolTableViewBaseCell::rowHeight(tablist_[static_cast<size_t>(path.row)], heightRule());
    return kLoadMoreRowHeight;
}

double MessageBoxBase::estimatedHeightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    return path.row >= 0 && static_cast<size_t>(path.row) < tablist_.size()
        ? FamilySchoolTableViewBaseCell::kEstimatedRowHeight
        : kLoadMoreRowHeight;
}

double MessageBoxBase::heightForHeaderInSection(TableView&, int)
{
    return headerHeight();
}

View::Ptr MessageBoxBase::viewForHeaderInSection(TableView&, int)
{
    // A subclass hides the header by giving height 0, and the table then gets no header view
    // either.
    return headerHeight() > 0 ? tophead_ : nullptr;
}

TableViewCell::Ptr MessageBoxBase::loadMoreCell(TableView& table)
{
    // The cell is made once and then reused, so loadMoreIndicator_ normally points at the spinner
    // of the row on screen. loadMore allows for it still being null.
    auto cell = table.dequeueReusableCellWithIdentifier(kLoadMoreIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kLoadMoreIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->textLabel().setFont(Font::systemFont(15));
        loadMoreIndicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
        loadMoreIndicator_->setHidesWhenStopped(true);
        cell->setAccessoryView(loadMoreIndicator_);
    }
    cell->textLabel().setText(b_more_ ? kLoadMoreText : "");
    return cell;
}

TableViewCell::Ptr MessageBoxBase::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || static_cast<size_t>(path.row) >= tablist_.size())
        return loadMoreCell(table);
    auto cell = std::dynamic_pointer_cast<FamilySchoolTableViewBaseCell>(
        table.dequeueReusableCellWithIdentifier(kBoxCellIdentifier));
    if (!cell)
        cell = std::make_shared<FamilySchoolTableViewBaseCell>(
            TableViewCellStyle::Subtitle, kBoxCellIdentifier);
    cell->setDelegate(self_.as<FamilySchoolTableViewBaseCellDelegate>(this));
    SMSMsg& message = tablist_[static_cast<size_t>(path.row)];
    // Must come before the uses of totalheight below, since it works out the record's heights. For
    // a total of 100 the check box is centred at 55 and the line lies at 99.
    FamilySchoolTableViewBaseCell::rowHeight(message, heightRule());
    cell->setValueWith(message);
    Button& box = *cell->selectButton();
    box.setHidden(!isCancle_);
    box.setCenter(Point{box.center().x, message.totalheight / 2 + 5});
    styleCheckBox(box);
    // The tick shows what the selection holds, whatever row the cell showed before.
    box.setSelected(isCancle_
        && std::find(selectedIds_.begin(), selectedIds_.end(), message.msg_id) != selectedIds_.end());
    ImageView& line = *cell->backgroudImageView();
    Rect lineFrame = line.frame();
    line.setFrame(Rect(lineFrame.x(), message.totalheight - 1, lineFrame.width(), lineFrame.height()));
    return cell;
}

void MessageBoxBase::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    // While messages are being ticked, a tap on a row opens nothing and loads nothing.
    if (isCancle_ || path.row < 0)
        return;
    const auto row = static_cast<size_t>(path.row);
    if (row < tablist_.size())
        openMessage(tablist_[row]);
    else if (row == tablist_.size() && b_more_)
        loadMore();
}

void MessageBoxBase::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    // Paired with disappearing() in viewWillDisappear, so a banner tap is answered only while this
    // screen is showing. The weak binding keeps the banner from holding the screen.
    chatBanner_.appeared(bindWeak(this, &MessageBoxBase::ShowNotifitionPage));
}

void MessageBoxBase::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
