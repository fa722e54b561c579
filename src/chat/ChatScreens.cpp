#include "chat/ChatScreens.h"

#include "chat/ChatViewController.h"
#include "chat/IMTableViewController.h"
#include "chat/VoiceMeetingViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ChatScreens::registerScreens(ScreenRegistry& registry)
{
    // The older chat screen: the shell's chat banner and the pages that answer it open it by name.
    registry.add<ChatViewController>("ChatViewController");
    registry.add<IMTableViewController>("IMTableViewController");
    registry.add<VoiceMeetingViewController>("VoiceMeetingViewController");
}

} // namespace hs
