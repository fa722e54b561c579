#include "discussion/DiscussionScreens.h"

#include "discussion/TalkAddViewController.h"
#include "discussion/TalkListViewController.h"
#include "discussion/TwiterListViewController.h"
#include "discussion/TwitterVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void DiscussionScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<TwiterListViewController>("TwiterListViewController");
    registry.add<TalkListViewController>("TalkListViewController");
    // The older community tab's "说说" opens the composer of a new post by name.
    registry.add<TalkAddViewController>("TalkAddViewController");
    // The shell writes the forwarded id "0" under "o_id" before it opens the composer.
    registry.add("TwitterVC", [](const ScreenParams&) { return std::make_shared<TwitterVC>(); });
}

} // namespace hs
