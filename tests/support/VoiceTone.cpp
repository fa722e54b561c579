/*
 * Computes a sine tone, has the client's encoder write it to a file and returns that file's bytes.
 */
#include "support/VoiceTone.h"

#include "clients/chat/Encapsulator.h"
#include "platform/foundation/FileSystem.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport {

std::string voiceToneFile()
{
    std::vector<std::int16_t> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(
            8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 8000));
    const std::string recorded = hs::Encapsulator::defaultFileName();
    auto writer = hs::Encapsulator::initWithFileName(recorded);
    writer->prepareForEncapsulating();
    // The length is in bytes: 8000 samples of two bytes make 16000.
    writer->inputPCMDataFromBuffer(
        reinterpret_cast<const std::uint8_t*>(tone.data()), static_cast<std::uint32_t>(tone.size() * 2));
    writer->stopEncapsulating(false);
    // Reading before the writer has finished could return an incomplete file.
    writer->waitUntilFinished();
    return platform::FileSystem::readFile(recorded).value_or("");
}

} // namespace testsupport
