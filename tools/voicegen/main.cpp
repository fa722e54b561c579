// Writes the stand-in service's seeded voice message: a short generated chime
// (three notes, each fading out, 3 s of 16-bit mono audio at 8 kHz) encoded by
// the client's own voice-file writer, so the seeded message plays as a real
// Ogg Speex file would.
//
//   hs_voicegen FILE
#include "clients/chat/Encapsulator.h"

#include "platform/foundation/FileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr double kNoteSeconds = 1.0;
constexpr double kNotes[] = {659.25, 523.25, 392.0}; // E5, C5, G4

std::vector<std::int16_t> chime()
{
    const double pi = std::acos(-1.0);
    std::vector<std::int16_t> samples;
    for (double frequency : kNotes) {
        const int count = static_cast<int>(kNoteSeconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // A soft attack, then an exponential fade; the octave above gives it a bell's colour.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t);
            const double wave = std::sin(2 * pi * frequency * t) + 0.3 * std::sin(4 * pi * frequency * t);
            samples.push_back(static_cast<std::int16_t>(std::lround(9000 * envelope * wave)));
        }
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: hs_voicegen FILE\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    platform::FileSystem::remove(path);
    const std::vector<std::int16_t> samples = chime();
    auto writer = hs::Encapsulator::initWithFileName(path);
    writer->prepareForEncapsulating();
    writer->inputPCMDataFromBuffer(reinterpret_cast<const std::uint8_t*>(samples.data()),
        static_cast<std::uint32_t>(samples.size() * 2));
    writer->stopEncapsulating(false);
    writer->waitUntilFinished();
    if (!platform::FileSystem::exists(path)) {
        std::fprintf(stderr, "hs_voicegen: %s was not written\n", path.c_str());
        return 1;
    }
    return 0;
}
