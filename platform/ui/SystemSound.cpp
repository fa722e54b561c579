/*
 * Appends each requested sound to one shared list, which played() and vibrationCount() read until
 * reset() empties it.
 */
#include "platform/ui/SystemSound.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<SystemSound::SoundId>& record()
{
    static std::vector<SystemSound::SoundId> sounds;
    return sounds;
}
} // namespace

void SystemSound::play(SoundId sound)
{
    record().push_back(sound);
}

const std::vector<SystemSound::SoundId>& SystemSound::played()
{
    return record();
}

int SystemSound::vibrationCount()
{
    // Counts play(kVibrate) and vibrate() alike, as both record the same id.
    return static_cast<int>(std::count(record().begin(), record().end(), kVibrate));
}

void SystemSound::reset()
{
    record().clear();
}

} // namespace platform
