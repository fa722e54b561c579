#include "platform/audio/AudioHardware.h"

#include "platform/audio/SdlAudioLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/TestHooks.h"

#include <csignal>

#include <algorithm>
#include <mutex>
#include <thread>

namespace platform {

namespace {

std::mutex& wiringMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
AudioHardware::SourceFactory inputFactory;
AudioHardware::SinkFactory outputFactory;
// Each stand-in set is told from another by its number.
unsigned inputNumber = 0;
unsigned outputNumber = 0;

// Registers one side of the wiring as a test hook: a stand-in left wired past
// its case holds that case's source or output.
template<typename Factory>
bool registerWiring(const char* name, Factory& factory, unsigned& number)
{
    return TestHooks::add({name,
        [&factory, &number] {
            std::lock_guard lock(wiringMutex());
            return factory ? "stand-in " + std::to_string(number) : std::string("the sound devices");
        },
        [&factory, &number] {
            std::lock_guard lock(wiringMutex());
            return std::function<void()>([&factory, &number, kept = factory, keptNumber = number] {
                std::lock_guard lock(wiringMutex());
                factory = kept;
                number = keptNumber;
            });
        }});
}

const bool audioInputHookRegistered = registerWiring("AudioHardware::setInput", inputFactory, inputNumber);
const bool audioOutputHookRegistered = registerWiring("AudioHardware::setOutput", outputFactory, outputNumber);

// SDL's audio subsystem, loaded and started once on first use; nothing when
// the library or a sound driver is missing.
const SdlAudioLibrary* sdlAudio()
{
    static const SdlAudioLibrary* ready = []() -> const SdlAudioLibrary* {
        std::string error;
        const SdlAudioLibrary* sdl = SdlAudioLibrary::load(error);
        if (!sdl) {
            Log::line("audio: no sound devices: " + error);
            return nullptr;
        }
        // SDL's audio keeps a thread of its own for good (its device watcher),
        // and what its driver opened. It starts SDL's events too, which take
        // INT and TERM for a quit event nobody here reads: a program that once
        // played a sound would no longer end at either. How it ends stays its
        // own (the desktop window's SDL, started first, keeps its handling).
        struct sigaction interrupt {}, terminate {};
        ::sigaction(SIGINT, nullptr, &interrupt);
        ::sigaction(SIGTERM, nullptr, &terminate);
        int started = 0;
        LongLived::keepDescriptorsOpenedDuring([&] {
            LongLived::keepThreadsStartedDuring([&] { started = sdl->initSubSystem(SDL_INIT_AUDIO); });
        });
        ::sigaction(SIGINT, &interrupt, nullptr);
        ::sigaction(SIGTERM, &terminate, nullptr);
        if (started != 0) {
            Log::line(std::string("audio: no sound driver: ") + sdl->getError());
            return nullptr;
        }
        return sdl;
    }();
    return ready;
}

SDL_AudioDeviceID openDevice(const PcmFormat& format, bool capture)
{
    const SdlAudioLibrary* sdl = sdlAudio();
    if (!sdl || sdl->getNumAudioDevices(capture ? 1 : 0) <= 0)
        return 0;
    SDL_AudioSpec want{};
    want.freq = format.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 512;
    // No callback: the device is fed and drained through SDL's queue, and SDL
    // converts the rate and channels the hardware wants.
    return sdl->openAudioDevice(nullptr, capture ? 1 : 0, &want, nullptr, 0);
}

// The capture device: SDL fills its queue; reads take from it.
class CaptureDeviceSource : public AudioSource {
public:
    CaptureDeviceSource(const SdlAudioLibrary& sdl, SDL_AudioDeviceID device, PcmFormat format)
        : sdl_(sdl), device_(device), format_(format)
    {
        sdl_.pauseAudioDevice(device_, 0);
    }
    ~CaptureDeviceSource() override { sdl_.closeAudioDevice(device_); }
    PcmFormat format() const override { return format_; }
    std::size_t read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait) override
    {
        auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            Uint32 got = sdl_.dequeueAudio(device_, out, static_cast<Uint32>(max * 2));
            if (got > 0 || std::chrono::steady_clock::now() >= deadline)
                return got / 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool exhausted() const override { return false; }

private:
    const SdlAudioLibrary& sdl_;
    SDL_AudioDeviceID device_;
    PcmFormat format_;
};

// The playback device: writes queue at most a tenth of a second ahead.
class PlaybackDeviceSink : public AudioSink {
public:
    PlaybackDeviceSink(const SdlAudioLibrary& sdl, SDL_AudioDeviceID device, PcmFormat format)
        : sdl_(sdl), device_(device), format_(format)
    {
        sdl_.pauseAudioDevice(device_, 0);
    }
    ~PlaybackDeviceSink() override { sdl_.closeAudioDevice(device_); }
    bool write(const std::int16_t* samples, std::size_t count, const std::atomic<bool>& stop) override
    {
        const double bytesPerSecond = double(format_.sampleRate) * format_.bytesPerFrame();
        const auto ahead = static_cast<Uint32>(bytesPerSecond / 10);
        // Sleeps until the device has played what stands above a tenth of a
        // second, not in short polls: a voice costs a few wakes a buffer, not
        // two hundred a second.
        for (Uint32 queued; (queued = sdl_.getQueuedAudioSize(device_)) > ahead;) {
            if (stop)
                return false;
            sleepAtMostTillStop(double(queued - ahead) / bytesPerSecond);
        }
        return sdl_.queueAudio(device_, samples, static_cast<Uint32>(count * 2)) == 0 && !stop;
    }

private:
    const SdlAudioLibrary& sdl_;
    SDL_AudioDeviceID device_;
    PcmFormat format_;
};

} // namespace

void AudioHardware::setInput(SourceFactory factory)
{
    std::lock_guard lock(wiringMutex());
    inputFactory = std::move(factory);
    ++inputNumber;
}

void AudioHardware::setOutput(SinkFactory factory)
{
    std::lock_guard lock(wiringMutex());
    outputFactory = std::move(factory);
    ++outputNumber;
}

void AudioHardware::setInput(std::shared_ptr<AudioSource> source)
{
    setInput([source](const PcmFormat& format) {
        return source && source->format() == format ? source : nullptr;
    });
}

void AudioHardware::setOutput(std::shared_ptr<MemoryAudioOutput> output)
{
    setOutput([output](const PcmFormat& format) { return output->openSink(format); });
}

void AudioHardware::useDevices()
{
    std::lock_guard lock(wiringMutex());
    inputFactory = nullptr;
    outputFactory = nullptr;
}

std::shared_ptr<AudioSource> AudioHardware::openInput(const PcmFormat& format)
{
    SourceFactory factory;
    {
        std::lock_guard lock(wiringMutex());
        factory = inputFactory;
    }
    if (factory)
        return factory(format);
    if (auto device = openDevice(format, true))
        return std::make_shared<CaptureDeviceSource>(*sdlAudio(), device, format);
    return nullptr;
}

std::unique_ptr<AudioSink> AudioHardware::openOutput(const PcmFormat& format)
{
    SinkFactory factory;
    {
        std::lock_guard lock(wiringMutex());
        factory = outputFactory;
    }
    if (factory)
        return factory(format);
    if (auto device = openDevice(format, false))
        return std::make_unique<PlaybackDeviceSink>(*sdlAudio(), device, format);
    return std::make_unique<SilentAudioSink>(format);
}

bool AudioHardware::hasCaptureDevice()
{
    const SdlAudioLibrary* sdl = sdlAudio();
    return sdl && sdl->getNumAudioDevices(1) > 0;
}

bool AudioHardware::hasPlaybackDevice()
{
    const SdlAudioLibrary* sdl = sdlAudio();
    return sdl && sdl->getNumAudioDevices(0) > 0;
}

} // namespace platform
