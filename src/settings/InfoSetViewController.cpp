/*
 * Lets the user pick one of four refresh intervals and keeps the choice in the user defaults.
 * selectedIndex_ carries it: viewDidLoad restores it, a tap changes it and moves the mark, and
 * setPage writes it out, posts it and pops the page. Leaving by another way stores nothing. The
 * static infoInterval and showInfoNum read the stored interval back without a page instance.
 */
#include "settings/InfoSetViewController.h"

#include "core/SNUser.h"
#include "widgets/DailyDrawHook.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

namespace {

// The current user's id as text; nothing without a user record.
std::optional<std::string> infoSetUserIdText()
{
    // Both setPage and infoInterval branch on this result, which keeps writing and reading on the
    // same key.
    if (auto user = SNUser::currentUser())
        return std::to_string(user->userId);
    return std::nullopt;
}

} // namespace

const std::vector<std::string>& InfoSetViewController::topicsToSend()
{
    static const std::vector<std::string> kTitles = {"5分钟", "10分钟", "30分钟", "关闭"};
    return kTitles;
}

std::string InfoSetViewController::intervalOfRow(int row)
{
    // The cases follow the order of topicsToSend(): row 1, "10分钟", is 10 * 60 = 600 seconds. The
    // off row and any row outside the list give "-1", which showInfoNum counts as off.
    switch (row) {
    case 0:
        return "300";
    case 1:
        return "600";
    case 2:
        return "1800";
    default:
        return "-1";
    }
}

InfoSetViewController::InfoSetViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

InfoSetViewController::~InfoSetViewController() = default;

std::string InfoSetViewController::loginKey(const char* ending)
{
    // The parts are joined without a separator: login name "ann" with "info_set_time" gives
    // "anninfo_set_time".
    return UserDefaults::standard().stringForKey("login_name") + ending;
}

void InfoSetViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    auto done = std::make_shared<Button>(Rect(0, 0, 40, 25), ButtonType::Custom);
    done->setImage(Image::named(kDoneImage));
    done->setAccessibilityIdentifier("done");
    done->addTarget(this, &InfoSetViewController::setPage, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(done));

    const std::string stored = UserDefaults::standard().stringForKey(loginKey("info_set_time"));
    const long long row = textIntValue(stored);
    // Only rows 0 to 2 are restored, so a stored "1" marks 10 minutes and sets flashflag_. A
    // missing value, a stored 3 or a number out of range leaves the off row selected and
    // flashflag_ at 0, which setPage later relies on.
    if (!stored.empty() && row != kOffRow && row >= 0 && row < kOffRow) {
        selectedIndex_ = static_cast<int>(row);
        flashflag_ = 1;
    }

    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(tableView_);
    draw_->setUp(*this);
}

void InfoSetViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

int InfoSetViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(topicsToSend().size());
}

TableViewCell::Ptr InfoSetViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier("cellIdentifier");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cellIdentifier");
    if (path.row >= 0 && path.row < static_cast<int>(topicsToSend().size()))
        cell->textLabel().setText(topicsToSend()[static_cast<size_t>(path.row)]);
    // Accessory and colour are set for unmarked rows as well, because a reused cell may still
    // carry the mark of another row.
    const bool marked = path.row == selectedIndex_;
    cell->setAccessoryType(marked ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    cell->textLabel().setTextColor(marked ? Color::rgb255(51, 102, 153) : Color::black());
    return cell;
}

void InfoSetViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // A tap changes only the member and the mark; the defaults stay untouched until the done
    // button.
    if (path.row >= 0 && path.row < static_cast<int>(topicsToSend().size()))
        selectedIndex_ = path.row;
    _updateCellselection();
    table.deselectRowAtIndexPath(path, true);
}

void InfoSetViewController::_updateCellselection()
{
    if (!tableView_)
        return;
    // Clears the visible cells and then marks one, so the old row need not be known. Rows off
    // screen get their look from cellForRowAtIndexPath.
    for (const auto& cell : tableView_->visibleCells()) {
        cell->setAccessoryType(TableViewCellAccessoryType::None);
        cell->textLabel().setTextColor(Color::black());
    }
    if (auto cell = tableView_->cellForRowAtIndexPath({0, selectedIndex_})) {
        cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
        cell->textLabel().setTextColor(Color::rgb255(51, 102, 153));
    }
}

void InfoSetViewController::setPage()
{
    auto& defaults = UserDefaults::standard();
    auto& center = NotificationCenter::defaultCenter();
    const std::string interval = intervalOfRow(selectedIndex_);
    // Posted before the new interval is stored, so an observer that calls infoInterval() during
    // the post still reads the old one.
    if (selectedIndex_ == kOffRow) {
        center.post(kHideNotific, std::string("1"));
        center.post(kHideNotific, std::string("2"));
    }
    // The object holds the intervals of several users, so it is read, changed in one entry and
    // written back whole. With user id 7 and row 0 it gains "7": "300". A missing or non-object
    // value starts as an empty object.
    if (auto userId = infoSetUserIdText()) {
        Json intervals = defaults.objectForKey(kIntervalsKey);
        if (!intervals.is_object())
            intervals = Json::object();
        intervals[*userId] = interval;
        defaults.setObject(kIntervalsKey, intervals);
    } else {
        defaults.setString(kRefreshUnread, interval);
    }
    defaults.synchronize();
    // Comes after the store, so observers that read the defaults find the same interval they are
    // handed.
    center.post(kRefreshUnread, interval);

    defaults.setString(loginKey("info_set_interval"), interval);
    defaults.setString(loginKey("info_set_time"), std::to_string(selectedIndex_));
    // flashflag_ is 1 when an interval was already stored as the page loaded. "1" and a zero flash
    // time are therefore written only on going from off, or from nothing stored, to an interval;
    // changing 10 minutes to 30 writes "0".
    if (flashflag_ == 1 || selectedIndex_ == kOffRow) {
        defaults.setString(loginKey("flashflag"), "0");
    } else {
        defaults.setString(loginKey("flashflag"), "1");
        defaults.setString(loginKey("info_flash_time"), "0");
    }
    defaults.synchronize();
    backPage();
}

void InfoSetViewController::backPage()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

// The user's own entry wins; without a user record or an entry for the id, the shared value is
// used. An empty result means that neither is stored, which differs from a stored "-1".
std::optional<std::string> InfoSetViewController::infoInterval()
{
    auto& defaults = UserDefaults::standard();
    if (auto userId = infoSetUserIdText()) {
        const Json intervals = defaults.objectForKey(kIntervalsKey);
        if (intervals.is_object()) {
            auto entry = intervals.find(*userId);
            if (entry != intervals.end())
                return jsonText(*entry);
        }
    }
    if (!defaults.hasKey(kRefreshUnread))
        return std::nullopt;
    return defaults.stringForKey(kRefreshUnread);
}

bool InfoSetViewController::showInfoNum()
{
    auto interval = infoInterval();
    // "300" gives true; "-1" and nothing stored both give false.
    return interval && textIntValue(*interval) > 0;
}

void InfoSetViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &InfoSetViewController::ShowNotifitionPage));
}

void InfoSetViewController::viewWillDisappear(bool animated)
{
    // Reverses viewDidAppear's order: the banner is told first, then the base class.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void InfoSetViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
