/*
 * Measures sample levels and supplies audio from memory, a generator or a decoded sound file. Both
 * source classes keep a read position under a mutex, and a live one also caps it by the time
 * passed since its first read. Their read() waits until something is ready, the source is used up
 * or the deadline passes, so a return of 0 alone does not mean the end; exhausted() tells. File
 * audio is decoded whole and then served as a finished memory source.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/SndfileLibrary.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace platform {

// The average is the root mean square. Samples 16384 and -16384 give 0.5 for both average and
// peak; an empty stretch gives zeros.
AudioLevel AudioLevel::of(const std::int16_t* samples, std::size_t count)
{
    AudioLevel level;
    if (count == 0)
        return level;
    double sum = 0;
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Widened to int first because -32768 has no positive counterpart in 16 bits; its
        // magnitude of 32768 gives a peak of exactly 1.
        int magnitude = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, magnitude);
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    level.average = static_cast<float>(std::sqrt(sum / count) / 32768.0);
    level.peak = static_cast<float>(peak / 32768.0);
    return level;
}

float AudioLevel::decibels(float linear)
{
    // Zero is handled apart because its logarithm is minus infinity. A level of 1 gives 0 dB, and
    // 0.1 gives -20 dB.
    return linear <= 0 ? -160.0f : std::max(-160.0f, 20.0f * std::log10(linear));
}

namespace {

// How many samples a live source may have handed out by now.
std::size_t liveLimit(
    std::optional<std::chrono::steady_clock::time_point>& firstRead, const PcmFormat& format)
{
    auto now = std::chrono::steady_clock::now();
    // The first call starts the clock and so allows no samples yet.
    if (!firstRead)
        firstRead = now;
    double seconds = std::chrono::duration<double>(now - *firstRead).count();
    // Cut to whole frames before multiplying by the channels, so a frame is never split: 2.4
    // frames' worth of time in stereo allows 4 samples.
    return static_cast<std::size_t>(seconds * format.sampleRate) * format.channels;
}

} // namespace

MemoryAudioSource::MemoryAudioSource(PcmFormat format, bool live) : format_(format), live_(live) { }

MemoryAudioSource::MemoryAudioSource(std::vector<std::int16_t> samples, PcmFormat format, bool live)
    : format_(format), live_(live), samples_(std::move(samples))
{
}

void MemoryAudioSource::append(const std::int16_t* samples, std::size_t count)
{
    {
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), samples, samples + count);
    }
    changed_.notify_all();
}

void MemoryAudioSource::finish()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

std::size_t MemoryAudioSource::consumed() const
{
    std::lock_guard lock(mutex_);
    return position_;
}

// The caller must hold the mutex. Without a live clock, everything past the read position is
// ready.
std::size_t MemoryAudioSource::readyLocked() const
{
    std::size_t end = samples_.size();
    if (live_ && firstRead_) {
        double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - *firstRead_).count();
        end = std::min(end, static_cast<std::size_t>(seconds * format_.sampleRate) * format_.channels);
    }
    return end > position_ ? end - position_ : 0;
}

std::size_t MemoryAudioSource::read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // The clock starts at the first read, not at construction, so time before anyone listens does
    // not build up a backlog.
    if (live_ && !firstRead_)
        firstRead_ = std::chrono::steady_clock::now();
    auto deadline = std::chrono::steady_clock::now() + wait;
    // A finished source with nothing left ends the wait at once; an empty but unfinished one waits
    // for append(), finish() or the deadline.
    while (readyLocked() == 0 && !(finished_ && position_ >= samples_.size())) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        // A live source fills by itself as time passes, so it looks again soon.
        changed_.wait_until(lock, live_ ? std::min(deadline, now + std::chrono::milliseconds(5)) : deadline);
    }
    // Counted afresh after the wait, and 0 if the deadline passed with nothing ready.
    std::size_t n = std::min(max, readyLocked());
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), n, out);
    position_ += n;
    return n;
}

bool MemoryAudioSource::exhausted() const
{
    std::lock_guard lock(mutex_);
    return finished_ && position_ >= samples_.size();
}

GeneratorAudioSource::GeneratorAudioSource(
    Generator generator, PcmFormat format, std::optional<std::uint64_t> total, bool live)
    : generator_(std::move(generator)), format_(format), total_(total), live_(live)
{
}

std::shared_ptr<GeneratorAudioSource> GeneratorAudioSource::tone(
    double hertz, double amplitude, PcmFormat format, std::optional<std::uint64_t> total, bool live)
{
    int channels = format.channels;
    double rate = format.sampleRate;
    auto generator = [=](std::uint64_t index) {
        // Samples are interleaved, so the division gives every channel of a frame the same time:
        // stereo indices 6 and 7 both belong to frame 3.
        double t = static_cast<double>(index / channels) / rate;
        return static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hertz * t)));
    };
    return std::make_shared<GeneratorAudioSource>(generator, format, total, live);
}

std::size_t GeneratorAudioSource::read(std::int16_t* out, std::size_t max, std::chrono::milliseconds wait)
{
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::size_t ready;
        {
            std::lock_guard lock(mutex_);
            // Without a total the end is the largest 64-bit value, which makes the source endless
            // in practice.
            std::uint64_t end = total_.value_or(UINT64_MAX);
            if (live_)
                end = std::min<std::uint64_t>(end, liveLimit(firstRead_, format_));
            // With the end at 800 and the position at 600, a max of 160 yields 160 samples and a
            // max of 320 yields 200.
            ready = end > position_ ? static_cast<std::size_t>(std::min<std::uint64_t>(end - position_, max))
                                    : 0;
            for (std::size_t i = 0; i < ready; ++i)
                out[i] = generator_(position_ + i);
            position_ += ready;
            if (ready > 0 || (total_ && position_ >= *total_))
                return ready;
        }
        // Checked after an attempt, so a wait of zero still returns whatever is ready.
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        // Only passing time makes more samples ready, so this polls, with the mutex released so
        // that exhausted() is not held up.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool GeneratorAudioSource::exhausted() const
{
    std::lock_guard lock(mutex_);
    return total_ && position_ >= *total_;
}

std::optional<DecodedAudio> readSoundFile(const std::string& path, std::string* error)
{
    std::string missing;
    const SndfileLibrary* sndfile = SndfileLibrary::load(missing);
    if (!sndfile) {
        if (error)
            *error = missing;
        return std::nullopt;
    }
    SF_INFO info{};
    SNDFILE* file = sndfile->openFile(path.c_str(), SFM_READ, &info);
    if (!file) {
        if (error)
            *error = sndfile->errorText(nullptr);
        return std::nullopt;
    }
    DecodedAudio audio;
    audio.format = PcmFormat{info.samplerate, info.channels};
    // A cap keeps a hostile header from asking for unbounded memory.
    constexpr sf_count_t kMaxFrames = sf_count_t(1) << 26;
    // The cap is 67,108,864 frames, about 2.3 hours at 8000 Hz; a longer file is cut off there.
    sf_count_t frames = std::min(info.frames, kMaxFrames);
    audio.samples.resize(static_cast<std::size_t>(frames) * info.channels);
    sf_count_t got = sndfile->readfShort(file, audio.samples.data(), frames);
    // Trimmed to the frames really read, with a negative count taken as none, so no zero padding
    // is left at the end.
    audio.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
    sndfile->closeFile(file);
    return audio;
}

std::shared_ptr<MemoryAudioSource> fileAudioSource(const std::string& path, PcmFormat format, bool live)
{
    auto audio = readSoundFile(path);
    // Nothing is resampled or remixed: a 44100 Hz file asked for as 8000 Hz gives a null pointer.
    if (!audio || audio->format != format)
        return nullptr;
    auto source = std::make_shared<MemoryAudioSource>(std::move(audio->samples), format, live);
    // Without this the source would never count as exhausted, and a read at its end would wait
    // until its deadline.
    source->finish();
    return source;
}

} // namespace platform
