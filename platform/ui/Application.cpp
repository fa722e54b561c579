/*
 * Keeps the process-wide state of the running program and passes launch, URL and exit requests to
 * the installed delegate and handlers. It owns the delegate but refers to windows weakly, so a
 * window lives only while something else holds it. URLs and the exit status are recorded before
 * their handlers run. closeScreens() clears what floats above the screens and the pending
 * animations before reset() drops the delegate.
 */
#include "platform/ui/Application.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

Application& Application::sharedApplication()
{
    static Application app;
    return app;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& options)
{
    delegate_ = std::move(delegate);
    if (!delegate_)
        return false;
    // A second reference keeps the delegate alive through both calls, even if its launch code
    // resets the application.
    auto d = delegate_;
    bool ok = d->didFinishLaunching(*this, options);
    d->didBecomeActive(*this);
    return ok;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    keyWindow_ = window;
    // Dead windows are dropped from the list here; windows() merely skips them. A null window
    // clears the key window but leaves the live ones listed.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& w) { return w.expired(); }),
        windows_.end());
    bool known = std::any_of(windows_.begin(), windows_.end(), [&](auto& w) { return w.lock() == window; });
    if (window && !known)
        windows_.push_back(window);
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<std::shared_ptr<Window>> out;
    for (auto& w : windows_)
        if (auto s = w.lock())
            out.push_back(s);
    return out;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    openedURLs_.push_back(url);
    return opener_ ? opener_(url) : true;
}

bool Application::canOpenURL(const std::string& url) const
{
    auto colon = url.find(':');
    // Looks only for a colon with something before it: "tel:1" passes, ":1" and "tel" do not.
    return colon != std::string::npos && colon > 0;
}

void Application::terminate(int status)
{
    exitStatus_ = status;
    if (exitHandler_) {
        // Called through a copy, since the handler may call reset(), which clears exitHandler_
        // while it is still running.
        auto handler = exitHandler_;
        handler(status);
    }
}

void Application::reset()
{
    delegate_.reset();
    keyWindow_.reset();
    windows_.clear();
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    networkIndicator_ = false;
    badgeNumber_ = 0;
    idleTimerDisabled_ = false;
    openedURLs_.clear();
    opener_ = nullptr;
    exitStatus_.reset();
    exitHandler_ = nullptr;
}

void Application::closeScreens()
{
    AlertView::removeAll();
    ActionSheet::removeAll();
    // Custom alerts and menus keep themselves up past their window.
    PopupPresenter::dismissAll();
    Keyboard::sharedKeyboard().reset();
    // Dropped rather than finished, so no completion runs later against a screen that is gone.
    Animator::discardAll();
    // Dropping the key window lets its screens go, and with them their timers.
    reset();
    NotificationBanner::dismissAll();
}

} // namespace platform
