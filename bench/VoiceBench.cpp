// Encoding a minute of speech into an Ogg Speex voice file, against Debian's
// speexenc on the same PCM with the same settings (narrow band, quality 4, and
// the library's default complexity 2 that our encoder runs at; speexenc's own
// default is 3, timed too).
#include "clients/chat/Encapsulator.h"
#include "platform/audio/AudioSource.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

const std::string& home()
{
    static const std::string path = platform::AppPaths::makeTemporaryHome();
    return path;
}

// 60 s of 8 kHz speech from espeak-ng resampled by sox, the sample repeated.
const std::vector<std::int16_t>& speech()
{
    static const std::vector<std::int16_t> samples = [] {
        platform::AppPaths::setHome(home());
        std::string raw = platform::AppPaths::tmp() + "/speech.wav";
        std::string wav8k = platform::AppPaths::tmp() + "/speech-8k.wav";
        std::string command = "espeak-ng -w '" + raw
            + "' 'The class trip to the science museum is on Friday. Please sign the form, pack a lunch, "
              "and be at the school gate by eight o clock. Homework for Tuesday: read chapter three.' && sox "
              "'"
            + raw + "' -r 8000 -c 1 -b 16 '" + wav8k + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("espeak-ng or sox missing");
        auto audio = platform::readSoundFile(wav8k);
        std::vector<std::int16_t> minute(60 * 8000);
        for (std::size_t i = 0; i < minute.size(); ++i)
            minute[i] = audio->samples[i % audio->samples.size()];
        std::ofstream out(platform::AppPaths::tmp() + "/speech-60s.raw", std::ios::binary);
        out.write(
            reinterpret_cast<const char*>(minute.data()), static_cast<std::streamsize>(minute.size() * 2));
        return minute;
    }();
    return samples;
}

void encapsulatorMinuteOfSpeech(benchmark::State& state)
{
    const auto& samples = speech();
    for (auto _ : state) {
        std::string path = hs::Encapsulator::defaultFileName();
        auto writer = hs::Encapsulator::initWithFileName(path);
        writer->prepareForEncapsulating();
        // As the recorder hands it over: buffers of half a second.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        for (std::size_t at = 0; at < samples.size() * 2; at += 8000)
            writer->inputPCMDataFromBuffer(bytes + at, 8000);
        writer->stopEncapsulating(false);
        writer->waitUntilFinished();
        state.PauseTiming();
        platform::FileSystem::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(encapsulatorMinuteOfSpeech)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(benchWarmUp(0.5));

void speexencMinuteOfSpeech(benchmark::State& state)
{
    speech();
    std::string tmp = platform::AppPaths::tmp();
    std::string command = "speexenc -n --quality 4 --comp " + std::to_string(state.range(0))
        + " --rate 8000 '" + tmp + "/speech-60s.raw' '" + tmp + "/speexenc.spx' 2>/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("speexenc failed (scripts/install-deps installs it)");
    }
}
BENCHMARK(speexencMinuteOfSpeech)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("comp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(benchWarmUp(0.5));

} // namespace

BENCHMARK_MAIN();
