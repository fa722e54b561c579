/*
 * Ties the news screens to the two ways they are opened from elsewhere: by class name through the
 * registry, and by a tap on a pushed notice through the chat client's presenter. Both only store
 * what to do; a screen is made when it is asked for.
 */
#include "news/NewsScreens.h"

#include "clients/chat/IMClient.h"
#include "news/PushMessageViewController.h"
#include "news/QLNYHGGViewController.h"
#include "news/ReporterStationDetailViewController.h"
#include "news/ReporterStationViewController.h"
#include "news/ZXMainViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void NewsScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<QLNYHGGViewController>("QLNYHGGViewController");
    registry.add<ReporterStationViewController>("ReporterStationViewController");
    registry.add<ReporterStationDetailViewController>("ReporterStationDetailViewController");
    registry.add("ZXMainViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<ZXMainViewController>();
        // The arguments are optional: without them the screen keeps its own default for isPresent.
        if (auto* args = params.get<NewsHomeArgs>())
            screen->setIsPresent(args->isPresent);
        return screen;
    });
    // A tapped banner of a pushed notice opens its page.
    IMClient::setPushNoticePresenter([](const IMClient::PushNotice& notice) {
        PushMessageViewController::present(notice.pushtitle, notice.content, notice.push_time,
            notice.requesturl, static_cast<unsigned>(notice.pushMessageType));
    });
}

} // namespace hs
