#include "chat/ChatScreens.h"

#include "chat/IMTableViewController.h"
#include "chat/VoiceMeetingViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ChatScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<IMTableViewController>("IMTableViewController");
    registry.add<VoiceMeetingViewController>("VoiceMeetingViewController");
}

} // namespace hs
