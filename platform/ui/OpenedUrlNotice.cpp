/*
 * Installs a URL opener that shows a short toast naming the address instead of opening it.
 */
#include "platform/ui/OpenedUrlNotice.h"

#include "platform/ui/Application.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// The address after "<scheme>:" and any "//".
std::string afterScheme(const std::string& url)
{
    std::string rest = url.substr(url.find(':') + 1);
    if (rest.rfind("//", 0) == 0)
        rest.erase(0, 2);
    return rest;
}

} // namespace

std::string OpenedUrlNotice::describe(const std::string& url)
{
    const std::string scheme = url.substr(0, url.find(':'));
    if (scheme == "tel")
        return "拨打 " + afterScheme(url);
    if (scheme == "sms")
        return "短信 " + afterScheme(url);
    return "打开 " + url;
}

void OpenedUrlNotice::install()
{
    Application::sharedApplication().setURLOpener([](const std::string& url) {
        if (auto window = Application::sharedApplication().keyWindow())
            Toast::show(describe(url), *window, kSeconds);
        // Reports success even when there is no key window and so no toast.
        return true;
    });
}

} // namespace platform
