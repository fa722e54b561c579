/*
 * Shows the user's contacts as one list with call and text buttons, under a header that leads to
 * other pages. The contacts reply is not written to the list directly: getContactGroupData posts
 * it as a notification, and gotoShowList, the observer, merges it into m_arrTeacher_ and reloads
 * the table. contactsToken_ holds that observation, dropped when the page disappears and renewed
 * when it appears. Cells carry their index path, by which a button press finds its contact again.
 * User name, class and skin are read from the user defaults on each appearance.
 */
#include "addressbook/TabAddrListViewController.h"

#include "addressbook/ContactDialer.h"
#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "screenkit/Skin.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"

#include <set>

namespace hs {

using platform::Color;
using platform::Rect;

namespace {

// The header reaches under the status bar; what it shows starts below it.
constexpr double kAddrStatusBar = 20;
constexpr double kAddrHeaderHeight = kAddrStatusBar + 53;
constexpr double kAddrTallScreen = 568;

// The shortcuts of the header: title, action and the show code the older main screen answers.
struct AddrShortcut {
    const char* title;
    void (TabAddrListViewController::*action)();
};

// Drawn from left to right in this order. The code each shortcut posts sits in its action, and
// buildHeader reserves room for exactly five, so a further entry needs its start position changed
// as well.
constexpr AddrShortcut kAddrShortcuts[] = {
    {"发帖", &TabAddrListViewController::addDissus},
    {"讨论", &TabAddrListViewController::disscuss},
    {"传图", &TabAddrListViewController::addPhoto},
    {"相册", &TabAddrListViewController::photoList},
    {"聊天", &TabAddrListViewController::addChat},
};

// The clear background lets the skin image behind the header's texts show through.
std::shared_ptr<platform::Label> addrHeaderLabel(const Rect& frame, double size)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

TabAddrListViewController::TabAddrListViewController(std::string contactType) : contactType_(std::move(contactType))
{
}

TabAddrListViewController::~TabAddrListViewController() = default;

void TabAddrListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    observe("reloadProfile", &TabAddrListViewController::loadProfile);
    observeNotification("updataPic", [this](const platform::Notification& notification) {
        platform::RemoteImage::setImage(*imageView_, notification.objectText(), nullptr);
    });
    const double screenHeight = platform::Screen::mainScreen().bounds().height();
    buildHeader();
    // Starts at 73, right below the header. The height is 498 - 20 = 478 points on screens at
    // least 568 high and 390 on shorter ones.
    addrlistTableView_ = std::make_shared<platform::TableView>(
        Rect(0, kAddrHeaderHeight, view()->bounds().width(),
            (screenHeight >= kAddrTallScreen ? 498 : 410) - kAddrStatusBar),
        platform::TableViewStyle::Plain);
    addrlistTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    addrlistTableView_->setDataSource(sharedAs<TabAddrListViewController>());
    addrlistTableView_->setDelegate(sharedAs<TabAddrListViewController>());
    view()->addSubview(addrlistTableView_);
    // One recognizer per direction; both report to handleSwipeFrom, which tells them apart.
    for (unsigned direction : {platform::SwipeDirection::Left, platform::SwipeDirection::Right}) {
        auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
        swipe->setDirection(direction);
        swipe->addTarget(this, &TabAddrListViewController::handleSwipeFrom);
        view()->addTouchInterceptor(swipe);
    }
    // Observes before the request goes out, so that the reply finds a listener even if it comes
    // before viewDidAppear, which replaces this token with a new one.
    contactsToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        kContactsNotification, platform::bindWeak(this, &TabAddrListViewController::gotoShowList));
    getContactGroupData(contactType_, "0");
    // Must stay behind buildHeader and the creation of the table, as it changes both.
    if (contactType_ == "1")
        adjustViewForTeacherAddrlist();
}

void TabAddrListViewController::buildHeader()
{
    const double width = view()->bounds().width();
    header_ = std::make_shared<platform::View>(Rect(0, 0, width, kAddrHeaderHeight));
    // Added first, so it lies behind everything else in the header. Its blue shows until
    // viewDidAppear sets the skin's image.
    skin_top_ = std::make_shared<platform::ImageView>(header_->bounds());
    skin_top_->setBackgroundColor(Color(0.16, 0.55, 0.85, 1));
    header_->addSubview(skin_top_);
    constexpr double top = kAddrStatusBar;
    imageView_ = std::make_shared<platform::ImageView>(Rect(8, top + 6, 40, 40));
    imageView_->setImage(platform::Image::named("avatar_0"));
    header_->addSubview(imageView_);
    userName_ = addrHeaderLabel(Rect(56, top + 4, 120, 22), 15);
    header_->addSubview(userName_);
    className_ = addrHeaderLabel(Rect(56, top + 27, 120, 20), 12);
    header_->addSubview(className_);
    // An untitled button laid over the class name and a few points beyond it on each side, so that
    // a tap on the name opens the class switch.
    changeClass_ = std::make_shared<platform::Button>(Rect(52, top + 24, 130, 26));
    changeClass_->addTarget(this, &TabAddrListViewController::changeclass, platform::ControlEvent::TouchUpInside);
    header_->addSubview(changeClass_);
    // Bound weakly because the controller owns the switch, and the switch holds this callback.
    classSwitch_ = OlderClassSwitch::create(view(), platform::bindWeakCall(this, [this] { classChosen(); }));
    header_->addSubview(classSwitch_->arrow());
    // Five buttons 28 points apart, with 4 points left at the edge: on a width of 320 they start
    // at 176, 204, 232, 260 and 288.
    double x = width - 5 * 28 - 4;
    for (const auto& shortcut : kAddrShortcuts) {
        auto button = std::make_shared<platform::Button>(Rect(x, top + 14, 26, 26));
        button->setTitle(shortcut.title);
        button->titleLabel()->setFont(platform::Font::systemFont(10));
        button->setTitleColor(Color::white());
        button->addTarget(this, shortcut.action, platform::ControlEvent::TouchUpInside);
        header_->addSubview(button);
        x += 28;
    }
    view()->addSubview(header_);
}

// Turns the finished tab page into the teacher's page. The frame is changed relative to its
// current value, from y 73 to 1 and from height 478 to 498 (or 390 to 410), so a second call would
// move the list again.
void TabAddrListViewController::adjustViewForTeacherAddrlist()
{
    header_->setHidden(true);
    Rect frame = addrlistTableView_->frame();
    // Under the navigation bar the list starts just below its top, as high as
    // the header and the status bar were.
    frame.origin.y -= 52 + kAddrStatusBar;
    frame.size.height += kAddrStatusBar;
    addrlistTableView_->setFrame(frame);
    if (auto* navigation = navigationController())
        Skin::applyToBar(*navigation->navigationBar(), "HelveticaNeue-Bold", 20);
    auto back = std::make_shared<platform::Button>(Rect(0, 0, 25, 25));
    back->setImage(platform::Image::named("title_btn_back"));
    back->addTarget(this, &TabAddrListViewController::backPage, platform::ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withCustomView(back));
    setTitle(kTeacherTitle);
}

void TabAddrListViewController::backPage()
{
    dismissViewController(true);
}

void TabAddrListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto& defaults = platform::UserDefaults::standard();
    // The labels exist for both contact types, since the teacher's page merely hides the header.
    userName_->setText(defaults.stringForKey("userName"));
    className_->setText(defaults.stringForKey("classname"));
    loadProfile();
    classSwitch_->placeArrow(*className_);
    // Without a skin yet the list stays white.
    const std::string background = defaults.stringForKey(Skin::kBgKey);
    addrlistTableView_->setBackgroundColor(background.empty() ? Color::white() : Color::pattern(background));
}

void TabAddrListViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    skin_top_->setImage(platform::Image::named(platform::UserDefaults::standard().stringForKey(Skin::kTabTitleKey)));
    // Takes up the observation that viewWillDisappear gave up; on the first appearance it replaces
    // the one from viewDidLoad, so the list is not told twice.
    contactsToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        kContactsNotification, platform::bindWeak(this, &TabAddrListViewController::gotoShowList));
}

void TabAddrListViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A contacts reply that comes while the page is hidden is not shown.
    contactsToken_ = platform::ObserverToken();
}

void TabAddrListViewController::loadProfile()
{
    const std::string id = platform::UserDefaults::standard().stringForKey("id");
    platform::RemoteImage::setImage(*imageView_, LoginerUtil::imageOfUserWith(id), platform::Image::named("avatar_0"),
        platform::RemoteImageLoader::RetryFailed);
}

void TabAddrListViewController::getContactGroupData(const std::string& type, const std::string& grouptype)
{
    // A new request replaces a running one, whose reply then no longer comes to hide its own
    // indicator; it is taken down here.
    if (hud_)
        hud_->hide(false);
    hud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kLoadingText);
    contacts_.start(
        [&](auto done) { ContactClient::sharedClient().getContact(type, grouptype, "", done); },
        [this](ServiceResult<ContactGroup> result) {
            hud_->hide(true);
            hud_.reset();
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            // A refusal shows the service's text but does not end the handling: the groups that
            // came along are still posted.
            if (!result.value().succeeded())
                OverlayHudHelper::showMsg(result.value().desc, *view());
            platform::NotificationCenter::defaultCenter().post(kContactsNotification, result.value().groupList);
        });
}

void TabAddrListViewController::gotoShowList(const platform::Notification& notification)
{
    // The pointer form of any_cast yields null for an object of another type, so such a
    // notification is ignored instead of throwing.
    const auto* groups = std::any_cast<std::vector<ContactGroupList>>(&notification.object);
    if (!groups)
        return;
    // Seeded with the people already shown, so a later notification appends newcomers and keeps
    // existing rows. With a listed, groups {a, b} and {b, c} give a, b, c. The null-number test
    // runs before the insert, so an entry without a number does not use up the id: the same person
    // can still be added from a later group.
    std::set<std::string> listed;
    for (const auto& member : m_arrTeacher_)
        listed.insert(member.user_id);
    // A JSON null number is no contact; the same person in two groups shows once, first place.
    for (const auto& group : *groups)
        for (const auto& member : group.group_members)
            if (!member.telIsNull && listed.insert(member.user_id).second)
                m_arrTeacher_.push_back(member);
    addrlistTableView_->reloadData();
}

platform::TableViewCell::Ptr TabAddrListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path)
{
    auto cell = LPBaseCell::cellForTableView<LPFriendCell>(table, followerCellNib());
    cell->setBackgroundColor(Color::clear());
    // contactAt reads this path when a button is pressed, so it has to be set each time a cell is
    // reused.
    cell->lpCellIndexPath = path;
    cell->setDelegate(std::weak_ptr<LPFriendCellDelegate>(sharedAs<TabAddrListViewController>()));
    const auto row = static_cast<size_t>(path.row);
    // The cast turns a negative row into a huge one, so this single comparison covers both ends of
    // the range.
    if (row >= m_arrTeacher_.size())
        return cell;
    const ContactGroupMember& member = m_arrTeacher_[row];
    // Invitations are no part of this list: the row offers calls and messages only.
    cell->invitationBtn()->setHidden(true);
    cell->nameLabel()->setText(member.name);
    platform::RemoteImage::setImage(*cell->headerView(), LoginerUtil::imageOfUserWith(member.user_id), nullptr,
        platform::RemoteImageLoader::RefreshCached);
    return cell;
}

const LPBaseCell::Nib& TabAddrListViewController::followerCellNib()
{
    if (!followerCellNib_)
        followerCellNib_ = LPBaseCell::nib<LPFriendCell>();
    return *followerCellNib_;
}

void TabAddrListViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (auto cell = std::dynamic_pointer_cast<LPFriendCell>(table.cellForRowAtIndexPath(path)))
        lpCellDidClicked(*cell);
}

void TabAddrListViewController::lpCellDidClicked(LPFriendCell&)
{
}

// Points into m_arrTeacher_, so the result is for immediate use: gotoShowList may append and move
// the elements. Null when the cell's row is outside the list.
const ContactGroupMember* TabAddrListViewController::contactAt(const LPFriendCell& cell) const
{
    const auto row = static_cast<size_t>(cell.lpCellIndexPath.row);
    return row < m_arrTeacher_.size() ? &m_arrTeacher_[row] : nullptr;
}

void TabAddrListViewController::lpCellDidtelClicked(LPFriendCell& cell)
{
    if (const ContactGroupMember* member = contactAt(cell))
        ContactDialer::call(member->tel);
}

void TabAddrListViewController::lpCellDidmailClicked(LPFriendCell& cell)
{
    if (const ContactGroupMember* member = contactAt(cell))
        ContactDialer::sms(member->tel);
}

void TabAddrListViewController::changeclass()
{
    classSwitch_->changeclass();
}

void TabAddrListViewController::classChosen()
{
    // The new name is taken from the user defaults, so the switch must have stored it before
    // calling back. The arrow is placed after the text is set, as in viewWillAppear.
    className_->setText(platform::UserDefaults::standard().stringForKey("classname"));
    classSwitch_->placeArrow(*className_);
}

void TabAddrListViewController::post(const char* name, const char* code)
{
    // Converted to std::string because the object is matched by its exact type; a bare const char*
    // would be stored as a pointer.
    platform::NotificationCenter::defaultCenter().post(name, std::string(code));
}

void TabAddrListViewController::addDissus()
{
    // Emptied before the post, so that whoever answers it does not find an id left from earlier.
    platform::UserDefaults::standard().setString("o_id", "");
    post(kShowPageNotification, "11");
}

void TabAddrListViewController::disscuss()
{
    post(kShowPageNotification, "12");
}

void TabAddrListViewController::addPhoto()
{
    post(kShowPageNotification, "15");
}

void TabAddrListViewController::photoList()
{
    post(kShowPageNotification, "16");
}

void TabAddrListViewController::addChat()
{
    post(kShowPageNotification, "22");
}

void TabAddrListViewController::handleSwipeFrom(platform::GestureRecognizer& recognizer)
{
    auto* swipe = dynamic_cast<platform::SwipeGestureRecognizer*>(&recognizer);
    if (!swipe)
        return;
    // Recognizers exist for left and right only, so "2" means a swipe to the right.
    post(kSwipeNotification, swipe->recognizedDirection() == platform::SwipeDirection::Left ? "1" : "2");
}

} // namespace hs
