#pragma once
// The audio the stand-in is wired to. Input and output are factories that
// tests (or the program's options) replace; by default they open the sound
// devices through SDL2 (loaded on first use) when there are any. Without a capture device there is
// no input (recording fails to start); without a playback device output goes
// to a silent sink that takes the sound's time.
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"

#include <functional>
#include <memory>

namespace platform {

class AudioHardware {
public:
    using SourceFactory = std::function<std::shared_ptr<AudioSource>(const PcmFormat&)>;
    using SinkFactory = std::function<std::unique_ptr<AudioSink>(const PcmFormat&)>;

    static void setInput(SourceFactory factory);
    static void setOutput(SinkFactory factory);
    // Wires input to `source` (every queue opened reads it) and output to `output`.
    static void setInput(std::shared_ptr<AudioSource> source);
    static void setOutput(std::shared_ptr<MemoryAudioOutput> output);
    // Back to the sound devices.
    static void useDevices();

    // A source of `format`, or nothing when there is no input.
    static std::shared_ptr<AudioSource> openInput(const PcmFormat& format);
    // A sink of `format`, or nothing when the output refuses the format.
    static std::unique_ptr<AudioSink> openOutput(const PcmFormat& format);

    // Whether SDL2 found a capture or a playback device.
    static bool hasCaptureDevice();
    static bool hasPlaybackDevice();
};

} // namespace platform
