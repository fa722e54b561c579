/*
 * Draws a fixed menu and turns a tapped row into a change of the surrounding drawer's centre.
 * Loading the view builds the header and table, makes the chat screen once and remembers the
 * drawer's centre of that moment; row taps later go back to that remembered screen, so they depend
 * on loading having happened inside the drawer. The drawer itself is not kept but looked up again
 * for each tap. The header picture follows a separate path: a notification clears cached pictures,
 * signs in again and loads the picture named in the answer.
 */
#include "shell/MenuLeftViewController.h"

#include "shell/SpringBoardViewController.h"
#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "screenkit/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

const Color kMenuPanelColor(0.1608, 0.1725, 0.1608, 1);
const Color kMenuRowColor(0.2235, 0.2353, 0.2235, 1);
// Both values are zero-based positions in the list given to the constructor, so 1 is the second
// row and 5 the sixth. Reordering that list means changing them too, as nothing in a row's data
// marks it as chat or exit.
constexpr int kMenuChatRow = 1;
constexpr int kMenuExitRow = 5;

// Climbs from the panel's parent, so the panel may sit directly in the drawer or inside a
// container such as a navigation controller; the nearest drawer wins. Null means the panel has no
// drawer above it, and callers must check for that.
DrawerController* menuDrawerOf(ViewController& panel)
{
    for (ViewController* up = panel.parentViewController(); up; up = up->parentViewController())
        if (auto* drawer = dynamic_cast<DrawerController*>(up))
            return drawer;
    return nullptr;
}

} // namespace

MenuLeftViewController::MenuLeftViewController(std::vector<Json> menuList) : menuList_(std::move(menuList)) { }

MenuLeftViewController::~MenuLeftViewController() = default;

void MenuLeftViewController::viewDidLoad()
{
    view()->setBackgroundColor(kMenuPanelColor);
    const auto& user = CommunityClient::sharedClient().userInfo();
    photo_ = std::make_shared<ImageView>(Rect(10, 20, 48, 48));
    // Without a stored community user the header shows the placeholder and, below, an empty name.
    if (user)
        RemoteImage::setImage(
            *photo_, avatarAddress(user->id), Image::named(kPlaceholderAvatar), RemoteImageLoader::RetryFailed);
    else
        photo_->setImage(Image::named(kPlaceholderAvatar));
    view()->addSubview(photo_);
    userName_ = std::make_shared<Label>(Rect(65, 30, 255, 35));
    userName_->setText(user ? user->name : std::string());
    userName_->setTextColor(Color::white());
    userName_->setBackgroundColor(Color::clear());
    view()->addSubview(userName_);
    const Rect bounds = view()->bounds();
    tableView_ = std::make_shared<TableView>(Rect(0, 78, bounds.width(), bounds.height() - 52));
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(kMenuRowColor);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(self_.as<TableViewDataSource>(this));
    tableView_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(tableView_);
    imTableViewController_ = ScreenRegistry::shared().make("IMTableViewController");
    // Taken once, while the springboard is still the centre. Later the chat list may stand there,
    // and this pointer is the way back. With no drawer above the panel at this point it stays
    // null.
    if (auto* drawer = menuDrawerOf(*this))
        defaultCenterView_ = drawer->centerViewController();
    observe(kChangeAvatar, &MenuLeftViewController::onChangeAvatar);
}

std::string MenuLeftViewController::avatarAddress(const std::string& communityId)
{
    return ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + communityId + "/middle";
}

// Starts with the cache, then signs in again, because the user's picture address is read from the
// sign-in answer. If the sign-in fails, the stored user and the picture on display stay as they
// were. A second notification during a running sign-in replaces that request.
void MenuLeftViewController::onChangeAvatar()
{
    // The avatar's old pictures go from the shared cache; the other pictures
    // of the program stay.
    std::vector<std::string> shown = {RemoteImage::url(*photo_)};
    // The same picture may be cached under up to three addresses: the one on display, the one
    // built from the user id and the one in the user's profile. Missing one could bring the old
    // picture back.
    if (const auto& user = CommunityClient::sharedClient().userInfo()) {
        shown.push_back(avatarAddress(user->id));
        shown.push_back(user->profile_url);
    }
    for (const auto& address : shown)
        if (!address.empty())
            RemoteImageLoader::sharedLoader().cache().removeImage(address);
    auto& defaults = UserDefaults::standard();
    const std::string loginName = defaults.stringForKey("login_name");
    const std::string userType = defaults.stringForKey("type");
    signIn_.start(
        [&](auto done) {
            return CommunityClient::sharedClient().signIn(
                loginName, LoginerUtil::loginPassword().value_or(""), userType, done);
        },
        [this](ServiceResult<CommunityUserInfo> user) {
            if (!user) {
                Log::line("community sign-in for the new avatar failed: " + user.error().desc);
                return;
            }
            // Stored in the shared client before the picture loads, so the next avatar change
            // clears the address received here. RefreshCached matters when the new picture has the
            // same address as the old one.
            CommunityClient::sharedClient().setUserInfo(user.value());
            RemoteImage::setImage(*photo_, user->profile_url, Image::named(kPlaceholderAvatar),
                RemoteImageLoader::RetryFailed | RemoteImageLoader::RefreshCached);
        });
}

int MenuLeftViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(menuList_.size());
}

TableViewCell::Ptr MenuLeftViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    // Reused cells still hold the icon and label of their last row, which would show through the
    // new ones. The loop walks a copy of the list because removing a view changes the cell's own
    // list of subviews.
    for (const auto& view : std::vector<View::Ptr>(cell->contentView()->subviews()))
        view->removeFromSuperview();
    cell->setBackgroundColor(kMenuRowColor);
    if (path.row < 0 || static_cast<size_t>(path.row) >= menuList_.size())
        return cell;
    const Json& row = menuList_[static_cast<size_t>(path.row)];
    auto icon = std::make_shared<ImageView>(Rect(20, 7, 30, 30));
    icon->setImage(Image::named(jsonText(row, "icon")));
    icon->setBackgroundColor(Color::clear());
    auto label = std::make_shared<Label>(Rect(65, 13, 220, 16));
    label->setFont(Font("HelveticaNeue", 14));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    label->setText(jsonText(row, "name"));
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(label);
    return cell;
}

// Chat and exit return early and leave previousRow_ alone, so it holds the last springboard row.
// For example, row 1 puts the chat list in the centre; row 3 then closes the panel, restores the
// remembered centre, sets row 3's name as title, reloads type 3 and stores 3.
void MenuLeftViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    const int row = path.row;
    if (row < 0 || static_cast<size_t>(row) >= menuList_.size())
        return;
    DrawerController* drawer = menuDrawerOf(*this);
    if (row == kMenuChatRow) {
        // Each tap wraps the one chat screen made at loading in a new navigation controller.
        if (drawer)
            drawer->setCenterViewController(std::make_shared<NavigationController>(imTableViewController_), true);
        return;
    }
    // Handled before the drawer check, so the exit sheet also opens when no drawer is found.
    if (row == kMenuExitRow) {
        showExitSheet();
        return;
    }
    if (!drawer)
        return;
    drawer->closeLeft(true);
    // The comparison avoids setting the same centre again when the springboard is already showing.
    if (defaultCenterView_ && drawer->centerViewController() != defaultCenterView_)
        drawer->setCenterViewController(defaultCenterView_, true);
    if (auto springBoard = std::dynamic_pointer_cast<SpringBoardViewController>(defaultCenterView_)) {
        springBoard->changeTitle(jsonText(menuList_[static_cast<size_t>(row)], "name"));
        springBoard->reloadByType(row);
    }
    previousRow_ = row;
}

void MenuLeftViewController::showExitSheet()
{
    auto sheet = std::make_shared<ActionSheet>("退出", "取消", "", std::vector<std::string>{"关闭应用", "退出登录"});
    // The answer can come after the panel is gone, so the life token is tested before anything
    // touches the captured this. Apart from cancel and the first other button, every index ends in
    // the last branch, which dismisses the drawer.
    sheet->setCompletion([weak = std::weak_ptr<void>(lifeToken()), this](ActionSheet& shown, int index) {
        if (weak.expired() || index == shown.cancelButtonIndex())
            return;
        if (index == shown.firstOtherButtonIndex()) {
            Application::sharedApplication().terminate(0);
            return;
        }
        Log::line("退回登陆");
        if (auto* drawer = menuDrawerOf(*this))
            drawer->dismissViewController(true);
    });
    sheet->showInView(view().get());
}

} // namespace hs
