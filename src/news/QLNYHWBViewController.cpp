#include "news/QLNYHWBViewController.h"

#include "platform/ui/NavigationController.h"

namespace hs {

void QLNYHWBViewController::btn()
{
    // Only what the stack presents: the stack itself stays.
    if (auto* stack = navigationController(); stack && stack->presentedViewController())
        stack->dismissViewController(true);
}

} // namespace hs
