/*
 * Drives one day's timetable from request to table rows. A step, swipe, double tap, calendar pick,
 * class change or pull ends in loadDate, which updates the header through changeDate and then asks
 * the service for classId_ and currentString_. The reply goes to gotoShowList, which keeps the
 * periods in tablist_ and splits their positions over heroData_; the table callbacks read both
 * through periodAt. datenow_ is the day asked for and shownDate_ the day last delivered, and they
 * differ while a load runs. viewDidLoad has to build the date bar before changeDate is called,
 * because changeDate writes to it.
 */
#include "addressbook/TableViewController.h"

#include "addressbook/QLNKeChengBianJiViewController.h"
#include "addressbook/QLNMoBanBianJiViewController.h"
#include "addressbook/TableCell.h"
#include "addressbook/TimetableClassRow.h"
#include "addressbook/TimetableDateBar.h"
#include "clients/addressbook/TableLessonClinet.h"
#include "core/ViewUtil.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace hs {

using namespace platform;

TableViewController::TableViewController()
    : DragReloadTableViewController(TableViewStyle::Grouped),
      draw_(std::make_shared<DailyDrawHook>(kDrawPageCode)),
      classId_(TableLessonClinet::storedClassId())
{
    setTitle(kTitle);
}

TableViewController::~TableViewController()
{
    // The menu's background button sits in the navigation controller's view when there is one.
    // That view can outlive this screen, so the button has to be taken out by hand.
    if (bgButton_)
        bgButton_->removeFromSuperview();
}

void TableViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    draw_->setUp(*this);
    auto& defaults = UserDefaults::standard();
    // The stored type is read once, when the view loads, so a later change of it doesn't add or
    // remove the menu button.
    if (defaults.stringForKey("type") != "3") {
        auto item = ViewUtil::rightBarButtonItemWithTitle2(
            "", this, &TableViewController::menuBtn, Rect(0, 2, 52, 30), 2);
        if (item->customView())
            item->customView()->setAccessibilityIdentifier("timetable-menu");
        navigationItem().setRightBarButtonItem(item);
    }
    // A stored title replaces the default one; an empty one falls back to kTitle.
    const std::string title = defaults.stringForKey("smstitle");
    setTitle(title.empty() ? kTitle : title);
    view()->setBackgroundColor(Color::rgb255(0xF4, 0xF6, 0xF9));
    const double width = view()->bounds().width();

    dateBar_ = std::make_shared<TimetableDateBar>(width);
    // The callbacks hold the screen weakly. The screen owns the date bar and the class row, which
    // keep these closures, so a strong pointer here would be a cycle that keeps all of them alive.
    std::weak_ptr<TableViewController> self = sharedAs<TableViewController>();
    // The bar reports a signed step, which becomes change_date's mode: 1 for forward, 2 for back.
    dateBar_->setOnStep([self](int days) {
        if (auto screen = self.lock())
            screen->change_date(days > 0 ? 1 : 2);
    });
    dateBar_->setOnChoose([self](double date) {
        if (auto screen = self.lock())
            screen->loadDate(date);
    });
    view()->addSubview(dateBar_);

    classRow_ = std::make_shared<TimetableClassRow>(Rect(0, 46, 230, 42), classId_);
    classRow_->setOnChoose([self](const TimetableClasses::Entry& entry) {
        if (auto screen = self.lock()) {
            // The new class id must be in place before change_date, since the request reads
            // classId_. Mode -1 leaves the date as it is, so the same day is read again for the
            // other class.
            screen->classId_ = entry.classId;
            screen->change_date(-1);
        }
    });
    view()->addSubview(classRow_);
    // On a 320 wide view the button spans 245 to 305, clear of the class row that ends at 230. The
    // corner radius is half the height of 30, which gives round ends.
    auto today = std::make_shared<Button>(Rect(width - 75, 52, 60, 30), ButtonType::Custom);
    today->setTitle(kToday, ControlState::Normal);
    today->setTitleColor(Color::rgb255(0x1E, 0x88, 0xE5), ControlState::Normal);
    today->titleLabel()->setFont(Font::systemFont(15));
    today->layer().borderWidth = 1;
    today->layer().borderColor = Color::rgb255(0x1E, 0x88, 0xE5);
    today->layer().cornerRadius = 15;
    today->addTarget(this, &TableViewController::goToday, ControlEvent::TouchUpInside);
    view()->addSubview(today);

    // The table starts below the date bar and the class row and gives up the same kTopHeight in
    // height, so its bottom edge stays at the view's bottom.
    tableView()->setFrame(Rect(0, kTopHeight, width, view()->bounds().height() - kTopHeight));
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView()->setBackgroundColor(Color::clear());
    tableView()->setBackgroundView(nullptr);

    emptyLabel_ = std::make_shared<Label>(Rect(0, kTopHeight + 60, width, 30));
    emptyLabel_->setText(kEmptyDay);
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setTextColor(Color::gray());
    emptyLabel_->setFont(Font::systemFont(16));
    emptyLabel_->setUserInteractionEnabled(false);
    emptyLabel_->setHidden(true);
    view()->addSubview(emptyLabel_);

    // Each direction gets a recognizer of its own, because handleSwipeFrom tells the two apart by
    // the direction set on the recognizer it is handed.
    for (unsigned direction : {SwipeDirection::Right, SwipeDirection::Left}) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        swipe->addTarget(this, &TableViewController::handleSwipeFrom);
        view()->addTouchInterceptor(swipe);
    }
    auto doubleTap = std::make_shared<TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    // Touches still reach the views underneath and end without waiting for a possible second tap,
    // so buttons and the table respond as usual.
    doubleTap->setCancelsTouchesInView(false);
    doubleTap->setDelaysTouchesEnded(false);
    doubleTap->addTarget(this, &TableViewController::DoubleTap);
    view()->addTouchInterceptor(doubleTap);

    // Sets today's date without loading it. viewWillAppear follows and loads datenow_, so a load
    // here would ask for the same day twice.
    changeDate(WallClock::now());
}

void TableViewController::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    draw_->viewWillAppear();
    // Also the way back from an editor: its saves show.
    loadDate(datenow_);
}

void TableViewController::actionSheetClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex == 1)
        pressBtn(0);
    else if (buttonIndex == 2)
        pressBtn(1);
}

void TableViewController::createHeroData()
{
    heroData_ = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}};
}

void TableViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    // Bound weakly, so the banner's callback doesn't keep the screen alive. viewWillDisappear ends
    // what starts here.
    chatBanner_.appeared(bindWeak(this, &TableViewController::ShowNotifitionPage));
}

void TableViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    DragReloadTableViewController::viewWillDisappear(animated);
}

void TableViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

void TableViewController::refresh()
{
    loadDate(datenow_);
}

// Moves the header to a date without loading it. datenow_, its text, the weekday number and the
// bar are set together so that they agree; a Wednesday gives todayNum_ "4". loadDate also uses
// this to go back after a failed load.
void TableViewController::changeDate(double date)
{
    datenow_ = date;
    currentString_ = TimetableDateBar::dateText(date);
    todayNum_ = std::to_string(TimetableDateBar::weekdayNumber(date));
    dateBar_->setDate(date);
}

void TableViewController::change_date(int mode)
{
    // Steps from the day asked for, not the day shown, so two quick taps on ">" move two days even
    // when the first reply hasn't arrived.
    loadDate(TimetableDateBar::moved(datenow_, mode));
}

void TableViewController::goToday()
{
    change_date(0);
}

void TableViewController::handleSwipeFrom(GestureRecognizer& recognizer)
{
    const auto& swipe = static_cast<SwipeGestureRecognizer&>(recognizer);
    change_date(swipe.direction() == SwipeDirection::Left ? 1 : 2);
}

void TableViewController::DoubleTap(GestureRecognizer&)
{
    change_date(0);
}

void TableViewController::getListData(const std::string& date)
{
    // Text that doesn't parse as a date leaves the current day alone. The fixed locale keeps the
    // user's regional settings out of the parsing.
    if (auto day = DateFormat::parse(date, "yyyyMMdd", "en_US_POSIX"))
        loadDate(*day);
}

// Asks for a day and shows it once the reply arrives. Until then the old rows stay in the table
// under the new date.
void TableViewController::loadDate(double date)
{
    // Comes before the request, which takes its day from currentString_.
    changeDate(date);
    // Named only while it shows the day asked for, so a scripted run can wait for it.
    tableView()->setAccessibilityIdentifier("");
    // A load that replaces a running one also drops the handler that would have hidden its
    // indicator. Clearing first keeps indicators from piling up.
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText(kLoadingText);
    load_.start(
        [&](auto done) {
            return TableLessonClinet::sharedClient().get_TableLesson(
                classId_, currentString_, std::move(done));
        },
        [this, date](ServiceResult<TableLessonMsgList> result) {
            // Runs for success and failure alike, so the indicator and the pull header are gone
            // before the result is looked at.
            ProgressHud::hideAllHUDsForView(*view(), true);
            stopLoading();
            tableView()->setAccessibilityIdentifier(kShownIdentifier);
            if (!result) {
                // The rows still belong to shownDate_, so the header returns to it. When nothing
                // has been delivered yet it is 0, and the header keeps the day that was asked for.
                if (shownDate_ != 0)
                    changeDate(shownDate_);
                // A transport failure gets a passing message. Other errors get an alert with the
                // service's own text, or kNetworkFailed when that is empty.
                if (result.error().isTransport())
                    OverlayHudHelper::showMsg(kNetworkFailed, *view());
                else
                    AlertView::show(
                        "提示", result.error().desc.empty() ? kNetworkFailed : result.error().desc, "确定");
                return;
            }
            // A reply that reports no success is announced, but still counts as this day's result:
            // its list, empty or not, replaces the rows below.
            if (!result->succeeded())
                AlertView::show("提示", result->desc, "确定");
            // Set only when a reply was delivered, which makes it the day a later failure can fall
            // back to.
            shownDate_ = date;
            gotoShowList(std::move(result->msgList));
        });
}

// Splits the day by tag while keeping the service's order in each half. Tags of morning, morning,
// afternoon give {{1, 2}, {3}}. Whatever isn't tagged kMorning counts as afternoon.
void TableViewController::gotoShowList(std::vector<TableLessonMsg> periods)
{
    tablist_ = std::move(periods);
    std::vector<int> morning, afternoon;
    for (size_t i = 0; i < tablist_.size(); ++i)
        (tablist_[i].tag == TableLessonMsg::kMorning ? morning : afternoon)
            .push_back(static_cast<int>(i) + 1);
    heroSections_.clear();
    heroData_.clear();
    // A day with periods gets both sections, even if one has no rows. A day without any gets no
    // section, so no headings stand above the empty-day label. heroSections_ and heroData_ keep
    // the same length either way.
    if (!tablist_.empty()) {
        heroSections_ = {kMorning, kAfternoon};
        heroData_ = {std::move(morning), std::move(afternoon)};
    }
    // Comes after the three lists are filled, as the table's callbacks read them.
    tableView()->reloadData();
    emptyLabel_->setHidden(!tablist_.empty());
}

std::string TableViewController::timeText(const TableLessonMsg& period)
{
    // The service may send a bare hour: "8" becomes "8:00", while "08:40" is long enough to stay
    // as it is.
    auto full = [](const std::string& time) { return time.size() < 3 ? time + ":00" : time; };
    return full(period.start_time) + " - " + full(period.end_time);
}

std::string TableViewController::subjectText(const TableLessonMsg& period)
{
    return period.subject_name.empty() || period.subject_name == "(null)" ? kNoSubject : period.subject_name;
}

int TableViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(heroSections_.size());
}

int TableViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(heroData_.size()))
        return 0;
    return static_cast<int>(heroData_[static_cast<size_t>(section)].size());
}

double TableViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    const TableLessonMsg* period = periodAt(path);
    // Measures the same subjectText that the cell shows, placeholder included, so the height fits
    // the wrapped text.
    return period ? TableCell::heightForSubject(subjectText(*period)) : TableCell::kRowHeight;
}

// Turns a row into its period through the 1-based positions. With {{1, 2}, {3}}, section 1 row 0
// holds position 3 and yields tablist_[2]. The pointer goes into tablist_, so it must not be kept
// past the next gotoShowList.
const TableLessonMsg* TableViewController::periodAt(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(heroData_.size()))
        return nullptr;
    const auto& rows = heroData_[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size()))
        return nullptr;
    const int position = rows[static_cast<size_t>(path.row)];
    // Guards against a position that tablist_ doesn't hold: position 5 in a day of three periods
    // gives null.
    if (position < 1 || position > static_cast<int>(tablist_.size()))
        return nullptr;
    return &tablist_[static_cast<size_t>(position - 1)];
}

View::Ptr TableViewController::viewForHeaderInSection(TableView&, int section)
{
    auto header = std::make_shared<View>(Rect(10, 0, 300, kSectionHeaderHeight));
    header->setBackgroundColor(Color::clear());
    auto label = std::make_shared<Label>(Rect(0, 0, 300, kSectionHeaderHeight));
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFont(16));
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::clear());
    if (section >= 0 && section < static_cast<int>(heroSections_.size()))
        label->setText(heroSections_[static_cast<size_t>(section)]);
    header->addSubview(label);
    return header;
}

TableViewCell::Ptr TableViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<TableCell>(
        table.dequeueReusableCellWithIdentifier(TableCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<TableCell>();
    // The number restarts in each section, so the first afternoon row shows 1 whatever its
    // position in tablist_.
    if (const TableLessonMsg* period = periodAt(path))
        cell->show(path.row + 1, timeText(*period), subjectText(*period), path.row == 0);
    return cell;
}

void TableViewController::pressClassBtn()
{
    classRow_->pressClassBtn();
}

// Null until the class chooser has been opened for the first time, since the class row builds it
// then.
const std::shared_ptr<CustomTableMenu>& TableViewController::tableMenuItem() const
{
    return classRow_->menu();
}

bool TableViewController::showsEditorMenu() const
{
    return bgButton_ && !bgButton_->isHidden();
}

void TableViewController::menuBtn()
{
    NavigationController* navigation = navigationController();
    // Hosting in the navigation controller's view lets the button cover the navigation bar too, so
    // a tap there also closes the menu.
    View& host = navigation ? *navigation->view() : *view();
    if (!bgButton_) {
        // A clear button over the whole host catches taps beside the menu. Menu and button are
        // built once; afterwards opening and closing only change the hidden flag.
        bgButton_ = std::make_shared<Button>(host.bounds(), ButtonType::Custom);
        bgButton_->setBackgroundColor(Color::clear());
        bgButton_->addTarget(this, &TableViewController::pressBgBtn, ControlEvent::TouchUpInside);
        customMenuItem2_ = std::make_shared<CustomMenuItem2>();
        customMenuItem2_->setDelegate(sharedAs<CustomMenuItem2Delegate>());
        customMenuItem2_->setFrame(Rect(host.bounds().width() - CustomMenuItem2::kWidth - 5, 64,
            CustomMenuItem2::kWidth, CustomMenuItem2::kHeight));
        bgButton_->addSubview(customMenuItem2_);
        host.addSubview(bgButton_);
    }
    bgButton_->setHidden(false);
    // The host may have gained other subviews since the last opening.
    host.bringSubviewToFront(bgButton_.get());
}

void TableViewController::pressBgBtn()
{
    if (bgButton_)
        bgButton_->setHidden(true);
}

// Closes the menu, then opens the editor for the index: 0 gets the class and the periods now
// shown, 1 only the class. Another index just closes the menu.
void TableViewController::pressBtn(int index)
{
    pressBgBtn();
    ViewController::Ptr editor;
    if (index == 0)
        editor = std::make_shared<QLNKeChengBianJiViewController>(classId_, tablist_);
    else if (index == 1)
        editor = std::make_shared<QLNMoBanBianJiViewController>(classId_);
    if (!editor)
        return;
    presentViewController(std::make_shared<NavigationController>(editor), true, [] {});
}

} // namespace hs
