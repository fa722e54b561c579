/*
 * Adds the homework list and publish screens to the registry, each under its class name, so a
 * lookup must use exactly these strings.
 */
#include "voicehomework/VoiceHomeworkScreens.h"

#include "voicehomework/VoiceHomeworkPublishViewController.h"
#include "voicehomework/VoicehomeworkViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void VoiceHomeworkScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<VoicehomeworkViewController>("VoicehomeworkViewController");
    registry.add<VoiceHomeworkPublishViewController>("VoiceHomeworkPublishViewController");
}

} // namespace hs
