/*
 * Climbs from the screen's parent upwards, so a tab bar passed in is not its own answer.
 */
#include "screenkit/RootTabBar.h"

namespace hs {

RootTabBar* RootTabBar::of(const platform::ViewController& screen)
{
    for (auto* parent = screen.parentViewController(); parent; parent = parent->parentViewController())
        if (auto* tabs = dynamic_cast<RootTabBar*>(parent))
            return tabs;
    return nullptr;
}

} // namespace hs
