#pragma once
// The running application: its delegate, the key window, the status bar, and
// the hooks that leave the process (opening a URL, ending the process). Those
// hooks are recorded so tests can read them; the program installs handlers
// that act for real.
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ApplicationDelegate;
class Window;

class Application {
public:
    static Application& sharedApplication();

    // Sets the delegate and runs its launch (then didBecomeActive); returns what
    // the launch returned.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& options = nullptr);
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // Windows made key so far that still live.
    std::vector<std::shared_ptr<Window>> windows() const;

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkIndicator_ = visible; }
    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long n) { badgeNumber_ = n; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // Records the URL and hands it to the opener (default: accepted, nothing done).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setURLOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

    // Ends the process with the status: recorded, then the exit handler (the
    // program's calls std::exit; tests install none).
    void terminate(int status);
    std::optional<int> exitStatus() const { return exitStatus_; }
    void setExitHandler(std::function<void(int)> handler) { exitHandler_ = std::move(handler); }

    // Forgets the delegate, windows, hooks and recorded values (between tests).
    void reset();
    // Lets every screen go, with what shows above them (alerts, sheets, popups,
    // banners, the keyboard's input, animations), then resets: between tests,
    // and in the program before main returns, while every registry a screen's
    // destructor reaches is still there (among the static objects destroyed at
    // exit, a window's screens would outlive what was made after the launch).
    void closeScreens();

private:
    Application() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::weak_ptr<Window>> windows_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool networkIndicator_ = false;
    long badgeNumber_ = 0;
    bool idleTimerDisabled_ = false;
    std::vector<std::string> openedURLs_;
    std::function<bool(const std::string&)> opener_;
    std::optional<int> exitStatus_;
    std::function<void(int)> exitHandler_;
};

} // namespace platform
