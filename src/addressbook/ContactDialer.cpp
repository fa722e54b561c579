/*
 * Opens a call or a text message by URL. call() and sms() differ in scheme and alert texts alone;
 * both run through open(), which checks the number, tries the URL and shows an alert on either
 * failure, so callers need no message of their own.
 */
#include "addressbook/ContactDialer.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace hs {

bool ContactDialer::isDialable(const std::string& tel)
{
    // "010-1234" passes; "12#3" fails at "#", which would start a URL fragment.
    return !tel.empty() && tel.find_first_not_of("0123456789+-") == std::string::npos;
}

bool ContactDialer::call(const std::string& tel)
{
    return open("tel://", tel, kCallTitle, kCallUnsupported);
}

bool ContactDialer::sms(const std::string& tel)
{
    return open("sms://", tel, kSmsTitle, kSmsUnsupported);
}

bool ContactDialer::open(const std::string& scheme, const std::string& tel, const char* title, const char* unsupported)
{
    if (!isDialable(tel)) {
        platform::AlertView::show(title, kBadNumber, kAlertButton);
        return false;
    }
    if (platform::Application::sharedApplication().openURL(scheme + tel))
        return true;
    platform::AlertView::show(title, unsupported, kAlertButton);
    return false;
}

} // namespace hs
