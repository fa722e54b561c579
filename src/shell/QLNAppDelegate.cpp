#include "shell/QLNAppDelegate.h"

#include "account/LoginPageViewController.h"
#include "clients/account/SignInChain.h"
#include "clients/chat/Encapsulator.h"
#include "shell/BadgeTabBarController.h"
#include "shell/FeatureScreens.h"
#include "shell/NewGuideViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/Skin.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <system_error>

namespace hs {

using namespace platform;

std::shared_ptr<QLNAppDelegate> QLNAppDelegate::current()
{
    return std::dynamic_pointer_cast<QLNAppDelegate>(Application::sharedApplication().delegate());
}

bool QLNAppDelegate::didFinishLaunching(Application& application, const Json&)
{
    FeatureScreens::registerAll(ScreenRegistry::shared());
    // A recording cut short by a killed program is no one's to keep.
    Encapsulator::removeUnfinished();
    application.setStatusBarStyle(StatusBarStyle::LightContent);
    NetworkActivity::setObserver(
        [](int count) { Application::sharedApplication().setNetworkActivityIndicatorVisible(count > 0); });
    window_ = std::make_shared<Window>(Screen::mainScreen().bounds());
    TolerantJSONRequestOperation::setTokenExpiryPresenter(&QLNAppDelegate::showTokenExpiryNotice);
    std::weak_ptr<QLNAppDelegate> weak = weak_from_this();
    tokenExpiry_
        = NotificationCenter::defaultCenter().addObserver("TokenDidExpired", [weak](const Notification&) {
              if (auto self = weak.lock())
                  self->getLoginPaper();
          });

    auto& defaults = UserDefaults::standard();
    if (!defaults.boolForKey(kEverLaunchedKey)) {
        defaults.setBool(kEverLaunchedKey, true);
        defaults.setBool(kFirstLaunchKey, true);
    }
    std::string title = defaults.stringForKey(Skin::kTitleKey);
    if (!defaults.hasKey(Skin::kTitleKey))
        title = Skin::kDefaultTitleImage;
    defaults.setString(Skin::kTitleKey, title);
    defaults.synchronize();
    defaults.setBool(kIsLoginDirectKey, false);

    if (defaults.boolForKey(kFirstLaunchKey)) {
        guide_ = std::make_shared<NewGuideViewController>();
        window_->setRootViewController(guide_);
        window_->makeKeyAndVisible();
    } else if (!defaults.boolForKey(kIsLoginedKey)) {
        getLoginPaper();
    } else {
        // The chain reads the stored login name and password again itself.
        (void)defaults.stringForKey(kLoginNameNowKey);
        (void)LoginerUtil::passwordNow();
        defaults.setBool(kIsLoginDirectKey, true);
        getUserPage();
        LoginQLNorInterner();
    }
    // The previous run's service token, user type and user name go; the
    // background chain stores them again when it succeeds.
    SNUser::setToken(nullptr);
    return true;
}

void QLNAppDelegate::showTokenExpiryNotice(const std::string& text)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*window, true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.0);
}

std::shared_ptr<BadgeTabBarController> QLNAppDelegate::makeMainScreen()
{
    auto tabs = std::make_shared<BadgeTabBarController>(50);
    tabs->setMinimumHeightToDisplayTitle(40);
    tabs->setIsMainTabbar(true);

    // The tab roots in tab order: activities, micro-campus, space, learning resources, me.
    static const char* const kTabRoots[] = {"HuoDongHomeVC", "WeiXiaoYuanVC", "KongJianVC", "XueXiZiYuanVC", "MineHomeVC"};
    std::vector<ViewController::Ptr> stacks;
    long long index = 0;
    for (const char* root : kTabRoots)
        stacks.push_back(std::make_shared<NavigationController>(
            ScreenRegistry::shared().make(root, ScreenParams::of(TabRootArgs{index++}))));
    tabs->setViewControllers(std::move(stacks));
    tabs->setSelectedIconColors(std::vector<Color>(5, Color(0, 196.0 / 255, 184.0 / 255, 1)));
    return tabs;
}

void QLNAppDelegate::getUserPage()
{
    window_->setRootViewController(makeMainScreen());
    window_->makeKeyAndVisible();
}

void QLNAppDelegate::getLoginPaper()
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<LoginPageViewController>());
    nav->navigationBar()->setTranslucent(false);
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
}

void QLNAppDelegate::LoginQLNorInterner()
{
    ++signInChainStarts_;
    std::weak_ptr<QLNAppDelegate> weak = weak_from_this();
    SignInChain::Policy policy;
    policy.showSignIn = [weak] {
        if (auto self = weak.lock())
            self->getLoginPaper();
    };
    policy.applySkin = [weak] {
        if (auto self = weak.lock())
            self->setUserFace();
    };
    signInChain_ = SignInChain::startAutomatic(std::move(policy));
}

void QLNAppDelegate::setUserFace()
{
    skinChange(UserDefaults::standard().stringForKey(kLoginNameNowKey));
}

void QLNAppDelegate::skinChange(const std::string& loginName)
{
    Skin::loadForUser(loginName);
}

void QLNAppDelegate::removeTempFile()
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(
        AppPaths::tmp(), fs::directory_options::skip_permission_denied, error);
    std::vector<fs::path> doomed;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().extension() == ".spx" && !it->is_directory(error))
            doomed.push_back(it->path());
    for (auto& path : doomed)
        fs::remove(path, error);
}

} // namespace hs
