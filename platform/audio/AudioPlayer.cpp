/*
 * Decodes a sound file whole into 16-bit samples in memory, then plays them from a thread that
 * scales them by the volume and writes them to a sink. withContentsOfFile picks the decoder by the
 * file's ending and hands the samples to the constructor; play then starts run on a new thread. A
 * run that ends without a stop posts a report to the main run loop, which joins the thread and
 * tells the delegate. generation_ ties each report to its play. Neither it nor self_ has a lock
 * and the report uses both on the main thread, so play and stop belong there too.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioHardware.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkInFlight.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr std::size_t kMaxSamples = std::size_t(1) << 27; // about 25 minutes of stereo at 44.1 kHz

// Ignores case in `text` only, so the suffix must be given in lower case: "SONG.MP3" matches
// ".mp3". The size check keeps the backward comparison from running past the start of a shorter
// text.
bool endsWith(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

// Appends to `samples` without clearing it, so callers pass an empty vector. Both outputs may
// already be partly filled when this returns false.
bool decodeMp3(
    const std::string& path, PcmFormat& format, std::vector<std::int16_t>& samples, std::string* error)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    int status = MPG123_OK;
    mpg123_handle* handle = initialised ? mpg123_new(nullptr, &status) : nullptr;
    if (!handle) {
        if (error)
            *error = "mpg123 unavailable";
        return false;
    }
    // Failures after the handle exists leave through here, so it is closed and deleted exactly
    // once.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        mpg123_close(handle);
        mpg123_delete(handle);
        return false;
    };
    // Every rate and channel count, always as signed 16-bit samples.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK)
        return fail(mpg123_strerror(handle));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK
        || encoding != MPG123_ENC_SIGNED_16)
        return fail("not an MP3 stream");
    format = PcmFormat{static_cast<int>(rate), channels};
    std::vector<unsigned char> chunk(16384);
    for (;;) {
        std::size_t done = 0;
        int result = mpg123_read(handle, chunk.data(), chunk.size(), &done);
        const auto* data = reinterpret_cast<const std::int16_t*>(chunk.data());
        // Stored before the result is looked at, since mpg123 can hand over bytes together with
        // MPG123_DONE. `done` counts bytes: a full chunk of 16384 gives 8192 samples.
        samples.insert(samples.end(), data, data + done / 2);
        if (samples.size() > kMaxSamples)
            return fail("file too long");
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle, &rate, &channels, &encoding);
            // One PcmFormat describes the whole sample array, so a real change of rate or channels
            // is refused; a notice that repeats the same format just reads on.
            if (PcmFormat{static_cast<int>(rate), channels} != format)
                return fail("format changes inside the stream");
            continue;
        }
        if (result != MPG123_OK)
            return fail(mpg123_strerror(handle));
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    if (samples.empty()) {
        if (error)
            *error = "no audio";
        return false;
    }
    return true;
}

std::shared_ptr<AudioPlayer> AudioPlayer::withContentsOfFile(const std::string& path, std::string* error)
{
    if (!FileSystem::exists(path)) {
        if (error)
            *error = "no such file";
        return nullptr;
    }
    PcmFormat format;
    std::vector<std::int16_t> samples;
    if (endsWith(path, ".mp3")) {
        if (!decodeMp3(path, format, samples, error))
            return nullptr;
    } else {
        auto audio = readSoundFile(path, error);
        if (!audio || audio->samples.empty())
            return nullptr;
        format = audio->format;
        samples = std::move(audio->samples);
    }
    return std::make_shared<AudioPlayer>(path, format, std::move(samples));
}

AudioPlayer::AudioPlayer(std::string path, PcmFormat format, std::vector<std::int16_t> samples)
    : path_(std::move(path)), format_(format), samples_(std::move(samples))
{
}

AudioPlayer::~AudioPlayer()
{
    stopping_ = true;
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

double AudioPlayer::duration() const
{
    // The samples of all channels are counted together: 88200 stereo samples at 44100 Hz are 44100
    // frames, or 1 second.
    return static_cast<double>(samples_.size()) / format_.channels / format_.sampleRate;
}

bool AudioPlayer::play()
{
    if (playing_)
        return true;
    // stop raises stopping_, so the flag has to be lowered after this call; otherwise the new run
    // would give up without a report.
    stop();
    stopping_ = false;
    playing_ = true;
    self_ = shared_from_this();
    // In flight until its end is reported: a playing player holds itself, and
    // its report comes from this thread, however long after its owner let go.
    thread_
        = std::thread([this, generation = ++generation_, inFlight = WorkInFlight::token("sound playing")] {
              LongLived::nameThread("hs-audio-play");
              run(generation, inFlight);
          });
    return true;
}

void AudioPlayer::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    playing_ = false;
    // Disowns a report that is posted but has not run yet. On a new player, play's own stop makes
    // the number 1 and the run gets 2; a later stop makes it 3, so report 2 is dropped.
    ++generation_;
    self_.reset();
}

void AudioPlayer::run(std::uint64_t generation, const std::shared_ptr<void>& inFlight)
{
    bool finished = false;
    // If the output refuses the format, `finished` stays false and the delegate hears of an
    // unsuccessful end.
    if (auto sink = AudioHardware::openOutput(format_)) {
        // Writes of about a tenth of a second, so a stop takes effect soon.
        std::size_t step = static_cast<std::size_t>(format_.sampleRate / 10) * format_.channels;
        // At 44100 Hz stereo a step is 4410 * 2 = 8820 samples. Multiplying by the channels last
        // keeps each write at whole frames.
        std::vector<std::int16_t> scaled(step);
        finished = true;
        for (std::size_t at = 0; at < samples_.size() && finished; at += step) {
            std::size_t n = std::min(step, samples_.size() - at);
            // Read anew for each write, so a change is heard while playing. The clamp keeps the
            // scaled samples within 16 bits.
            float volume = std::clamp(volume_.load(), 0.0f, 1.0f);
            for (std::size_t i = 0; i < n; ++i)
                scaled[i] = static_cast<std::int16_t>(std::lround(samples_[at + i] * volume));
            finished = sink->write(scaled.data(), n, stopping_);
        }
    }
    if (stopping_)
        return;
    // The report and the release happen on the main thread, after any stop there.
    RunLoop::main().post([weak = weak_from_this(), generation, finished, inFlight] {
        auto player = weak.lock();
        if (!player || generation != player->generation_)
            return;
        if (player->thread_.joinable())
            player->thread_.join();
        // The state is reset before the delegate is told, so the delegate can call play again from
        // its callback. The local `player` keeps the object alive through that call once self_ is
        // gone.
        player->playing_ = false;
        player->self_.reset();
        if (auto delegate = player->delegate_.lock())
            delegate->audioPlayerDidFinishPlaying(*player, finished);
    });
}

} // namespace platform
