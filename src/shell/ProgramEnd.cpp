#include "shell/ProgramEnd.h"

#include "clients/chat/PlayerManager.h"
#include "clients/chat/RecorderManager.h"
#include "core/DatabaseQueue.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkInFlight.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace hs {

void ProgramEnd::letGo()
{
    // A recording the person never released is not theirs to keep: the chat and
    // voice homework screens send one only on release, and keep no drafts. It
    // goes before anything here touches the audio session: the player, made on
    // its first use, turns the sound to the speaker, and a recording under way
    // hears that change of route as a headset's and ends as if released, its
    // file kept and handed to the screen to send.
    RecorderManager::sharedManager().discardForExit();
    PlayerManager::sharedManager().stopPlaying();
    // The screens go first, in order, while every registry their destructors
    // reach is still there (among the static objects destroyed after main, a
    // window's screens would outlive those made after the launch, and walk what
    // was already destroyed).
    platform::Application::sharedApplication().closeScreens();
    // Whatever a screen or an outbox still waits for from a server is dropped:
    // no callback runs, so nothing is marked failed and nothing queued is lost.
    platform::HttpRequestOperation::cancelAll();
}

void ProgramEnd::finish()
{
    letGo();
    // What other threads hand back (pictures decoded, a page drawn) lands
    // first, briefly; then the stores close, and a reply later still writes nothing.
    platform::RunLoop::main().runUntil(
        [] {
            return platform::WorkInFlight::answersAwaited() == 0 && platform::Image::backgroundDecodes() == 0;
        },
        kSettleSeconds);
    for (const auto& left : platform::WorkInFlight::unfinishedAnswers())
        platform::Log::line("Left at the program's end: " + left);
    platform::RunLoop::main().runUntilIdle();
    platform::HttpRequestOperation::processingQueue().drain();
    DatabaseQueue::shared().closeForExit();
}

} // namespace hs
