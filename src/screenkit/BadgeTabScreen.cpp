/*
 * Finds which screen speaks for a tab and passes on its title or image name. Both lookups go
 * through answering(), and a null from it becomes an empty string.
 */
#include "screenkit/BadgeTabScreen.h"

#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

namespace {
// Looks one level into a navigation controller and asks the front of its stack, so pushing screens
// does not change the tab. An empty stack or a screen of another type gives null.
const BadgeTabScreen* answering(const ViewController& controller)
{
    if (auto* nav = dynamic_cast<const NavigationController*>(&controller)) {
        const auto& stack = nav->viewControllers();
        return stack.empty() ? nullptr : dynamic_cast<const BadgeTabScreen*>(stack.front().get());
    }
    return dynamic_cast<const BadgeTabScreen*>(&controller);
}
} // namespace

std::string BadgeTabScreen::tabTitleOf(const ViewController& controller)
{
    const BadgeTabScreen* screen = answering(controller);
    return screen ? screen->tabTitle() : std::string();
}

std::string BadgeTabScreen::tabImageNameOf(const ViewController& controller)
{
    const BadgeTabScreen* screen = answering(controller);
    return screen ? screen->tabImageName() : std::string();
}

} // namespace hs
