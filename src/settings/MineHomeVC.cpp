/*
 * Shows the me tab as one table: section 0 is the header cell, and section n is group n - 1 of
 * itemArray_, which menuFor() builds from a fixed row list. Taps on menu rows go by title through
 * open(), which pushes a registered screen or starts the cache clearing or the sign-out. Whenever
 * the table asks for the header row, refreshHeader() sends its requests again, so a reload is also
 * how the header is refreshed. The answers write to header_ and to a record shared by all
 * instances, from which a new header is filled at once.
 */
#include "settings/MineHomeVC.h"

#include "clients/resources/DownloadFolder.h"

#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/SessionSignOut.h"
#include "clients/activity/OffersBadgeCount.h"
#include "clients/chat/IMClient.h"
#include "core/FilteredText.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "screenkit/LaunchKeys.h"
#include "screenkit/MainTabEntries.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/FirestCellTableViewCell.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/HomeViewCell.h"
#include "widgets/OffersBarButton.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"

#include <filesystem>

namespace hs {

using namespace platform;

namespace {

// One menu row with the conditions that can drop it. Rows with the same group number share a table
// section and must stand next to each other in the list, because menuFor() starts a new section at
// each change of number.
struct MineMenuRow {
    int group;
    const char* name;
    const char* icon;
    bool hiddenInReview;
    bool needsBinding;
};

// The menu in display order; a row whose condition fails is left out.
const MineMenuRow kMineMenuRows[] = {
    {1, MineHomeVC::kAccountTitle, "ic_account_manger", false, false},
    {1, MineHomeVC::kOrdersTitle, "ic_myOrder", true, false},
    {2, MineHomeVC::kInfoSetTitle, "ic_msg_alter", false, true},
    {2, MineHomeVC::kSkinTitle, "ic_change_theme", false, false},
    {2, MineHomeVC::kClearCacheTitle, "ic_clear_cache", false, false},
    {3, MineHomeVC::kWeatherTitle, "qxsh_icon", false, false},
    {3, MineHomeVC::kAboutTitle, "ic_relevant", false, false},
    {4, MineHomeVC::kPrizesTitle, "price_icon", true, false},
    {4, MineHomeVC::kOffersTitle, "youhuigonggao", true, false},
    {5, MineHomeVC::kHelpTitle, "ic_help", false, false},
    {5, MineHomeVC::kLogoutTitle, "ic_logout", false, false},
};

} // namespace

MineHomeVC::MineHomeVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    // The index still has its default here. viewDidLoad() sets the title again, for an index given
    // in between.
    setTitle(tabTitle());
}

MineHomeVC::~MineHomeVC() = default;

void MineHomeVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
}

std::string MineHomeVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string MineHomeVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

std::vector<std::vector<MenuEntry>> MineHomeVC::menuFor(bool reviewMode, bool boundToServiceAccount)
{
    std::vector<std::vector<MenuEntry>> groups;
    // No row uses -1, so the first row that is kept always starts a group.
    int group = -1;
    for (const MineMenuRow& row : kMineMenuRows) {
        if ((row.hiddenInReview && reviewMode) || (row.needsBinding && !boundToServiceAccount))
            continue;
        // Only a row that passed the conditions gets here, so a group that lost all its rows
        // leaves no empty section. In review mode without a binding, group 4 disappears and four
        // groups remain: account; skin and cache; weather and about; help and sign-out.
        if (row.group != group) {
            groups.emplace_back();
            group = row.group;
        }
        groups.back().push_back(MenuEntry::fromDict(Json{{"name", row.name}, {"icon", row.icon}}));
    }
    return groups;
}

void MineHomeVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::pattern("app_page_bg"));
    // A tab root: nothing to go back to, and the tab bar stays.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    setTitle(tabTitle());
    creatData();
    observeNotification("kChangeAvatar", [this](const Notification&) { onChangeAvatar(); });

    const Rect screen = Screen::mainScreen().bounds();
    listTableView_ = std::make_shared<TableView>(
        Rect(0, 0, screen.width(), screen.height() - 64 - 49), TableViewStyle::Plain);
    listTableView_->setDataSource(self_.as<TableViewDataSource>(this));
    listTableView_->setDelegate(self_.as<TableViewDelegate>(this));
    // No separators below the last row.
    listTableView_->setTableFooterView(std::make_shared<View>(Rect()));
    listTableView_->setBackgroundColor(Color::pattern("app_page_bg"));
    view()->addSubview(listTableView_);
    // The draw's box goes in front of the menu.
    draw_->setUp(*this);
    creatRightButton();
    observeNotification(IMClient::kReLogin, [this](const Notification&) { logoutToLoginView(); });
}

void MineHomeVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    // The menu is rebuilt before the reload, because the data source methods read itemArray_ while
    // the table reloads. Binding or review mode may have changed while another screen was in
    // front.
    creatData();
    if (listTableView_)
        listTableView_->reloadData();
}

void MineHomeVC::onChangeAvatar()
{
    // The notification is observed before viewDidLoad() makes the table, so there may be no table
    // yet.
    if (listTableView_)
        listTableView_->reloadData();
}

void MineHomeVC::creatData()
{
    itemArray_ = menuFor(LoginerUtil::isHideForAppstores(), LoginerUtil::isBindingSchoolPaper());
}

void MineHomeVC::creatRightButton()
{
    // In review mode the button, its red point and its label all stay null, and their accessors
    // return null.
    if (LoginerUtil::isHideForAppstores())
        return;
    auto offers = std::make_shared<OffersBarButton>();
    offersButton_ = offers;
    offersPoint_ = offers->redPoint();
    offersLabel_ = offers->countLabel();
    offersButton_->setAccessibilityIdentifier("offers");
    offersButton_->addTarget(this, &MineHomeVC::leftBarButtonItemClicked, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(offersButton_));
}

int MineHomeVC::numberOfSectionsInTableView(TableView&)
{
    // One more than the menu groups, for the header's section.
    return static_cast<int>(itemArray_.size()) + 1;
}

int MineHomeVC::numberOfRowsInSection(TableView&, int section)
{
    if (section == 0)
        return 1;
    // Four groups make sections 0 to 4: section 4 reads group 3, and section 5 has no rows.
    if (section < 0 || section > static_cast<int>(itemArray_.size()))
        return 0;
    return static_cast<int>(itemArray_[static_cast<size_t>(section - 1)].size());
}

TableViewCell::Ptr MineHomeVC::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.section == 0) {
        // The header cell is made once and kept, because request answers arrive later and write to
        // it through header_.
        if (!header_) {
            header_ = std::make_shared<FirestCellTableViewCell>();
            header_->setAccessibilityIdentifier("me-header");
            // The photo the profile showed last, until the header's own query answers.
            const std::string& photo = Global::shareInstance().myPhotoString;
            if (!photo.empty())
                RemoteImage::setImage(*header_->BgImage, photo, Image::named(kPlaceholderAvatar));
            // What the header showed the user last, at once: a tab made again
            // (another main screen for the same user) showed an empty header
            // until the user centre answered.
            const ShownHeader& shown = lastShownHeader();
            // The record outlives a sign-out, so it is used only while the session that wrote it
            // is still the current one. Otherwise one user's phone number could appear in another
            // user's header.
            if (shown.owner && shown.owner->current()) {
                header_->titleLable->setText(shown.title);
                header_->descLable->setText(shown.desc);
                // The profile's photo, when there is one, takes precedence over the remembered
                // picture.
                if (photo.empty() && !shown.picture.empty())
                    RemoteImage::setImage(*header_->BgImage, shown.picture, Image::named(kPlaceholderAvatar));
            }
        }
        // Runs for a kept header too, not only for a new one.
        refreshHeader();
        return header_;
    }
    // Menu cells are made anew each time rather than reused, so no text, icon or red mark is
    // carried over from another row.
    auto cell = std::make_shared<HomeViewCell>(TableViewCellStyle::Default, "HuoViewcell");
    cell->redimage()->setHidden(true);
    const size_t group = static_cast<size_t>(path.section - 1);
    // The table must get a cell in any case, so a path outside the menu yields one that is not
    // configured.
    if (group < itemArray_.size() && path.row >= 0
        && static_cast<size_t>(path.row) < itemArray_[group].size())
        cell->configCell(itemArray_[group][static_cast<size_t>(path.row)]);
    return cell;
}

MineHomeVC::ShownHeader& MineHomeVC::lastShownHeader()
{
    // Never destroyed: a me tab may be made again up to the program's end.
    static ShownHeader& shown = *new ShownHeader;
    return shown;
}

// Fills the header from two requests, each in its own slot so that neither replaces the other. The
// binding request is sent only when isInternet() is false, the sign-in request every time. Both
// handlers check header_ before they touch it, and a failed reply leaves the header as it was.
void MineHomeVC::refreshHeader()
{
    auto& defaults = UserDefaults::standard();
    OAuthClient_yunling& client = OAuthClient_yunling::sharedClient();
    if (!LoginerUtil::isInternet()) {
        const std::string loginName = defaults.stringForKey("login_name");
        const long long userType = textIntValue(describe(defaults.objectForKey("qln_type")));
        bindQuery_.start(
            [&](auto done) { return client.qryUcenterBindSchoolPaper(loginName, userType, "1", done); },
            [this](ServiceResult<Json> reply) {
                if (!reply.ok() || !header_)
                    return;
                const Json* data = jsonFind(reply.value(), "data");
                if (data && !data->is_null())
                    header_->titleLable->setText(FilteredText::stringWithFilted(reply.value(), "dn"));
            });
    }
    const std::string phone = defaults.stringForKey("tel");
    // The starter captures local variables by reference, so it has to run before start() returns.
    // The answer comes later, which is why its handler holds its own copy of the phone number.
    userQuery_.start([&](auto done) { return client.signIn(phone, done); },
        [this, phone](ServiceResult<Json> reply) {
            if (!reply.ok() || !header_)
                return;
            const Json* data = jsonFind(reply.value(), "data");
            // A reply that succeeded but carries no data object blanks the header, unlike a failed
            // call, which keeps what is shown.
            if (!data || !data->is_object()) {
                // Nothing to show: what was shown before the answer goes too.
                lastShownHeader() = {};
                header_->titleLable->setText("");
                header_->descLable->setText("");
                // Cancelled before the placeholder is set, so that a picture still loading cannot
                // arrive later and cover it.
                RemoteImage::cancel(*header_->BgImage);
                header_->BgImage->setImage(Image::named(kPlaceholderAvatar));
                return;
            }
            header_->titleLable->setText(phone);
            header_->descLable->setText("昵称 " + FilteredText::stringWithFilted(*data, "nickName"));
            const std::string picture
                = LoginerUtil::iconOfUser() + FilteredText::stringWithFilted(*data, "picture");
            // Stored with the owner of the current session, which cellForRowAtIndexPath() checks
            // before it shows any of this again.
            lastShownHeader() = {UserScope::owner(), phone, header_->descLable->text(), picture};
            // The picture's address can stay the same while the picture changes, so the copy on
            // disk must not answer for it. This empties the shared loader's whole disk cache, not
            // just the avatar's entry.
            RemoteImageLoader::sharedLoader().clearDiskCache();
            // The picture shown stays until the fresh one has come: on every
            // return to the tab the avatar went blank while it was fetched again.
            const platform::ImagePtr shownPicture = RemoteImage::url(*header_->BgImage) == picture
                ? header_->BgImage->image()
                : nullptr;
            // The picture on view stands in only if it came from this same address. For a new
            // address, or when no image has loaded yet, the stock avatar is used.
            RemoteImage::setImage(*header_->BgImage, picture,
                shownPicture ? shownPicture : Image::named(kPlaceholderAvatar), RemoteImageLoader::RetryFailed);
        });
}

void MineHomeVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 0) {
        openProfile();
        return;
    }
    // A negative section would wrap to a huge group number here and fail the bounds check that
    // follows.
    const size_t group = static_cast<size_t>(path.section - 1);
    if (group >= itemArray_.size() || path.row < 0
        || static_cast<size_t>(path.row) >= itemArray_[group].size())
        return;
    // Opened by title rather than by position, because dropped rows shift the positions of those
    // after them.
    open(itemArray_[group][static_cast<size_t>(path.row)].name);
}

// Without a navigation controller nothing is pushed, and the screen just made is released.
void MineHomeVC::push(const ViewController::Ptr& screen)
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(screen, true);
}

void MineHomeVC::openProfile()
{
    push(ScreenRegistry::shared().make("personalViewController", ScreenParams::of(ProfileScreenArgs{false})));
}

// Serves both the offers button on the right of the bar and the offers row of the menu.
void MineHomeVC::leftBarButtonItemClicked()
{
    push(ScreenRegistry::shared().make("QLNYHGGViewController"));
}

// The titles double as keys: a new row in kMineMenuRows needs a branch here as well, or tapping it
// does nothing. The comparison is by content, so any string equal to the title will do.
void MineHomeVC::open(const std::string& name)
{
    ScreenRegistry& screens = ScreenRegistry::shared();
    if (name == kAccountTitle)
        push(screens.make("MyAccountManageViewController"));
    else if (name == kOrdersTitle)
        push(screens.make("MyOrderViewController"));
    else if (name == kInfoSetTitle)
        push(screens.make("InfoSetViewController"));
    else if (name == kSkinTitle)
        push(screens.make("MyNewChangeViewViewController"));
    else if (name == kClearCacheTitle)
        clearCache();
    else if (name == kWeatherTitle)
        push(screens.make("EducationWebViewController",
            ScreenParams::of(WebPageArgs{ServerConfig::url(ServerConfig::kPartnerBaseURL, kWeatherPath)})));
    else if (name == kAboutTitle)
        push(screens.make("AboutNewViewController"));
    else if (name == kPrizesTitle)
        push(screens.make("GotRewardViewController"));
    else if (name == kOffersTitle)
        leftBarButtonItemClicked();
    else if (name == kHelpTitle)
        push(screens.make("QLNBZHFKViewController"));
    else if (name == kLogoutTitle)
        confirmLogout();
}

void MineHomeVC::confirmLogout()
{
    // "确定" first, as the sign-out confirmation always had it.
    logoutAlertView_ = AlertView::show(kLogoutAlertTitle, kLogoutAlertMessage, "确定", {"取消"},
        [weak = std::weak_ptr<void>(lifeToken()), this](AlertView&, int buttonIndex) {
            // The alert can outlive this screen, so the life token is checked before any member is
            // used. Button 0 is "确定" and button 1 is "取消", following the order in which they were
            // given.
            if (!weak.expired() && buttonIndex == 0)
                logoutToLoginView();
        });
}

// Ends the session and leads back to a sign-in screen by one of two ways. The order matters: the
// password is read first, then the sessions are closed, and only then is the way back chosen.
void MineHomeVC::logoutToLoginView()
{
    ProgressHud::hideAllHUDsForView(*view(), true);
    // The sign-in screen is filled with the password it signed in with, held in
    // memory only: the sign-out forgets every stored password and token.
    const std::string password = LoginerUtil::passwordNow().value_or("");
    SessionSignOut::closeSessions();
    auto& defaults = UserDefaults::standard();
    // The sign-in screen that pushed the main screen, when it is still on its stack.
    ViewController::Ptr signIn = m_delegete.lock();
    // Null both when the sign-in screen is gone and when it still exists but is on no navigation
    // stack.
    NavigationController* signInStack = signIn ? signIn->navigationController() : nullptr;
    // A new sign-in screen is needed if the direct sign-in flag is set, even when an old one is
    // still on a stack, or if there is no stack to pop back to.
    if (defaults.boolForKey(LaunchKeys::kIsLoginDirect) || !signInStack) {
        SignInScreenArgs args;
        // Read after the sign-out, unlike the password, so closeSessions() has to leave the login
        // name stored.
        args.userName = defaults.stringForKey(LaunchKeys::kLoginNameNow);
        args.password = password;
        auto nav = std::make_shared<NavigationController>(
            ScreenRegistry::shared().make("LoginPageViewController", ScreenParams::of(std::move(args))));
        defaults.setBool(LaunchKeys::kIsLogined, false);
        defaults.synchronize();
        SessionSignOut::zeroUnreadCounters();
        presentViewController(nav, true);
        return;
    }
    // The pop can take this screen off its stack. The line after it uses only the shared defaults
    // and no member, so it does not depend on the screen still being there.
    signInStack->popToRootViewController(true);
    defaults.setBool(LaunchKeys::kIsLogined, false);
}

void MineHomeVC::clearCache()
{
    // The deletions wait until the overlay's time is up. If the tab is gone by then, the expired
    // token stops the callback before it touches view(), and nothing is deleted.
    OverlayHudHelper::showTextThen(
        *view(), kClearingText, kClearingSeconds, [weak = std::weak_ptr<void>(lifeToken()), this] {
            if (weak.expired())
                return;
            removeTempFile();
            removeDocumentFile();
            OverlayHudHelper::showMsg(kClearedText, *view());
        });
}

void MineHomeVC::removeTempFile()
{
    DownloadFolder::emptyFolder(AppPaths::tmp());
}

bool MineHomeVC::removeDocumentFile()
{
    // The name becomes one folder under "download": anything that could leave it is refused.
    const auto folder = DownloadFolder::userFolder();
    if (folder)
        DownloadFolder::emptyFolder(*folder);
    // Tells whether the user's folder could be named, not whether it held anything: an empty
    // folder also gives true.
    return folder.has_value();
}

} // namespace hs
