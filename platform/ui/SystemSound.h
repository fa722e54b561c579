#pragma once
// System sounds and the vibrator. This machine has neither a phone speaker
// for the short system sounds nor a vibration motor, so every request is
// recorded (in order) for the screens' tests to read.
#include <cstdint>
#include <vector>

namespace platform {

class SystemSound {
public:
    using SoundId = std::uint32_t;
    // The sound id that makes the phone vibrate.
    static constexpr SoundId kVibrate = 4095;

    static void play(SoundId sound);
    static void vibrate() { play(kVibrate); }

    // Every sound asked for since the last reset, oldest first.
    static const std::vector<SoundId>& played();
    static int vibrationCount();
    static void reset();
};

} // namespace platform
