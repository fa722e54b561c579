/*
 * Ties a page's banner callback to its time on screen through one observer token. appeared()
 * registers, disappearing() drops the token, and listening_ follows both.
 */
#include "screenkit/ChatBannerAnswer.h"

#include "screenkit/ScreenRegistry.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace hs {

void ChatBannerAnswer::appeared(std::function<void()> answer)
{
    // The old token is released before the new registration, so one tap does not run two answers.
    token_ = {};
    token_ = platform::NotificationCenter::defaultCenter().addObserver(
        kShowNotifition, [answer = std::move(answer)](const platform::Notification&) { answer(); });
    listening_ = true;
}

void ChatBannerAnswer::presentChat(platform::ViewController& page)
{
    page.presentViewController(
        std::make_shared<platform::NavigationController>(ScreenRegistry::shared().make("ChatViewController")),
        true);
}

} // namespace hs
