/*
 * Keeps the audio state of the process in one object and announces route changes and interruptions
 * through the default notification centre. setCategory(), overrideOutputAudioPort() and
 * setInputAvailable() ignore a value that is already set; otherwise they store it and post through
 * changeRoute(). The output route is not stored: outputRoute() works it out from the category and
 * the override on each call.
 */
#include "platform/audio/AudioSession.h"

#include "platform/foundation/NotificationCenter.h"

namespace platform {

AudioSession& AudioSession::sharedInstance()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* session = new AudioSession;
    return *session;
}

void AudioSession::setCategory(Category category)
{
    // Setting the same category again returns here, so it keeps the speaker override and posts
    // nothing.
    if (category == category_)
        return;
    category_ = category;
    // As on the device, a new category drops an earlier speaker override.
    override_ = PortOverride::None;
    // Posted after both fields are set, so an observer that asks for outputRoute() gets the new
    // route.
    changeRoute(kRouteChangeCategoryChange);
}

AudioSession::Category AudioSession::category() const
{
    return category_;
}

std::string AudioSession::categoryName(Category category)
{
    switch (category) {
    case Category::SoloAmbient:
        return "AVAudioSessionCategorySoloAmbient";
    case Category::Ambient:
        return "AVAudioSessionCategoryAmbient";
    case Category::Playback:
        return "AVAudioSessionCategoryPlayback";
    case Category::Record:
        return "AVAudioSessionCategoryRecord";
    case Category::PlayAndRecord:
        return "AVAudioSessionCategoryPlayAndRecord";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

bool AudioSession::setActive(bool active)
{
    active_ = active;
    return true;
}

bool AudioSession::isActive() const
{
    return active_;
}

void AudioSession::overrideOutputAudioPort(PortOverride port)
{
    if (port == override_)
        return;
    override_ = port;
    changeRoute(kRouteChangeOverride);
}

AudioSession::PortOverride AudioSession::portOverride() const
{
    return override_;
}

AudioSession::OutputRoute AudioSession::outputRoute() const
{
    // PlayAndRecord with no override gives Receiver; overriding it with Speaker, or choosing
    // Playback, gives Speaker.
    if (category_ == Category::PlayAndRecord && override_ == PortOverride::None)
        return OutputRoute::Receiver;
    return OutputRoute::Speaker;
}

bool AudioSession::isInputAvailable() const
{
    return inputAvailable_;
}

void AudioSession::beginInterruption()
{
    NotificationCenter::defaultCenter().post(
        kInterruptionNotification, {}, Json{{kInterruptionStateKey, kBeginInterruption}}, this);
}

void AudioSession::endInterruption()
{
    NotificationCenter::defaultCenter().post(
        kInterruptionNotification, {}, Json{{kInterruptionStateKey, kEndInterruption}}, this);
}

void AudioSession::changeRoute(int reason)
{
    NotificationCenter::defaultCenter().post(
        kRouteChangeNotification, {}, Json{{kRouteChangeReasonKey, reason}}, this);
}

void AudioSession::setInputAvailable(bool available)
{
    if (available == inputAvailable_)
        return;
    inputAvailable_ = available;
    changeRoute(available ? kRouteChangeNewDeviceAvailable : kRouteChangeOldDeviceUnavailable);
}

void AudioSession::reset()
{
    // The fields are set directly, so going back to the defaults posts no route change.
    category_ = Category::SoloAmbient;
    override_ = PortOverride::None;
    active_ = false;
    inputAvailable_ = true;
}

} // namespace platform
