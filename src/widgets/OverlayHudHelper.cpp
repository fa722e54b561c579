/*
 * Shows text overlays that remove themselves. The shorter showMsg forms fill in one second and the
 * default offset and end in the longest one, so the look is set there; showTextThen repeats that
 * set-up and adds a completion.
 */
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

void OverlayHudHelper::showMsg(const std::string& message, View& view)
{
    showMsg(message, view, 1.0);
}

void OverlayHudHelper::showMsg(const std::string& message, View& view, double seconds)
{
    showMsg(message, view, seconds, kYOffset);
}

void OverlayHudHelper::showMsg(const std::string& message, View& view, double seconds, double yOffset)
{
    auto hud = ProgressHud::showHUDAddedTo(view, true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(message);
    hud->setMargin(10);
    hud->setYOffset(yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, seconds);
}

void OverlayHudHelper::showTextThen(View& view, const std::string& text, double seconds, std::function<void()> then)
{
    auto hud = ProgressHud::showHUDAddedTo(view, true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(kYOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    // The weak token lets the completion notice that the view has gone without keeping it alive;
    // an empty function is skipped.
    hud->setCompletion([weak = std::weak_ptr<void>(view.lifeToken()), then = std::move(then)] {
        if (!weak.expired() && then)
            then();
    });
    // Comes after the completion is set, so the hide can't finish without it.
    hud->hide(true, seconds);
}

} // namespace hs
