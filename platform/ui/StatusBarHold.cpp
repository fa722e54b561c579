/*
 * Remembers the application's status-bar style at the first take() and puts it back in giveBack(),
 * so repeated takes keep the earliest look.
 */
#include "platform/ui/StatusBarHold.h"

#include "platform/ui/Application.h"

namespace platform {

void StatusBarHold::take(StatusBarStyle style)
{
    auto& app = Application::sharedApplication();
    if (!found_)
        found_ = app.statusBarStyle();
    app.setStatusBarStyle(style);
}

void StatusBarHold::giveBack()
{
    if (found_)
        Application::sharedApplication().setStatusBarStyle(*found_);
    found_.reset();
}

} // namespace platform
