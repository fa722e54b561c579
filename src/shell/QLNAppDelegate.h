#pragma once
// The application's delegate: owns the one window, records the first-launch
// flags, makes sure a navigation-bar skin exists and chooses the first screen:
// the first-start guide, the sign-in screen or the five-tab main screen.
#include "screenkit/LaunchKeys.h"

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ApplicationDelegate.h"

#include <memory>
#include <string>

namespace platform {
class Application;
class Window;
} // namespace platform

namespace hs {

class BadgeTabBarController;
class SignInChain;
class NewGuideViewController;

class QLNAppDelegate : public platform::ApplicationDelegate,
                       public std::enable_shared_from_this<QLNAppDelegate> {
public:
    static constexpr const char* kEverLaunchedKey = LaunchKeys::kEverLaunched;
    static constexpr const char* kFirstLaunchKey = LaunchKeys::kFirstLaunch;
    static constexpr const char* kIsLoginDirectKey = LaunchKeys::kIsLoginDirect;
    static constexpr const char* kIsLoginedKey = LaunchKeys::kIsLogined;
    static constexpr const char* kLoginNameNowKey = LaunchKeys::kLoginNameNow;

    // The running application's delegate when it is one of these.
    static std::shared_ptr<QLNAppDelegate> current();

    bool didFinishLaunching(platform::Application& application, const platform::Json& options) override;
    std::shared_ptr<platform::Window> window() const override { return window_; }
    const std::shared_ptr<NewGuideViewController>& guide() const { return guide_; }

    // Builds the five-tab main screen, makes it the window root, shows the window.
    void getUserPage();
    // A new sign-in screen in a new navigation controller (opaque bar) becomes
    // the window root; the window shows.
    void getLoginPaper();
    // Starts the background sign-in chain and returns at once: a rejected step
    // puts up a new sign-in screen, a signed-in user gets their skin.
    virtual void LoginQLNorInterner();
    // Loads the skin of the stored login name.
    void setUserFace();
    void skinChange(const std::string& loginName);
    // Deletes every ".spx" file below the temporary folder; errors are ignored.
    void removeTempFile();

    // The token-expiry overlay: a text-only overlay on the key window (margin 10)
    // that hides after one second and then leaves the window. Installed at launch
    // as the reply reader's presenter.
    static void showTokenExpiryNotice(const std::string& text);

    // The five-tab main screen as the launch and the sign-in screen build it.
    static std::shared_ptr<BadgeTabBarController> makeMainScreen();

    // How often the background sign-in chain was started, and the last one.
    int signInChainStarts() const { return signInChainStarts_; }
    const std::shared_ptr<SignInChain>& signInChain() const { return signInChain_; }

private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<NewGuideViewController> guide_;
    // "TokenDidExpired": the session is over, the sign-in screen comes back.
    platform::ObserverToken tokenExpiry_;
    int signInChainStarts_ = 0;
    std::shared_ptr<SignInChain> signInChain_;
};

} // namespace hs
