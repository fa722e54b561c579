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
    auto hud = ProgressHud::showHUDAddedTo(view, true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(message);
    hud->setMargin(10);
    hud->setYOffset(150);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, seconds);
}

} // namespace hs
