#include "settings/MineHomeVC.h"

#include "screenkit/ScreenRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace hs {

void MineHomeVC::viewDidLoad()
{
    PlaceholderTabRoot::viewDidLoad();
    auto skins
        = std::make_shared<platform::Button>(platform::Rect(20, 20, 80, 32), platform::ButtonType::Custom);
    skins->setTitle(kSkinEntryTitle);
    skins->setTitleColor(platform::Color::white());
    skins->setBackgroundColor(platform::Color::rgb255(0, 196, 184));
    skins->addTarget(this, &MineHomeVC::showSkinChooser, platform::ControlEvent::TouchUpInside);
    view()->addSubview(skins);
}

void MineHomeVC::showSkinChooser()
{
    auto nav = std::make_shared<platform::NavigationController>(ScreenRegistry::shared().make("ChangeSkinViewController"));
    presentViewController(nav, true);
}

} // namespace hs
