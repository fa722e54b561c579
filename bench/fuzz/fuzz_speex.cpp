// The Ogg Speex voice reader on hostile files: it never crashes, whatever the
// pages and packets claim, and its decoding ends, playing into memory.
#include "FuzzCheck.h"
#include "FuzzQuietLog.h"
#include "clients/chat/Decapsulator.h"

#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSink.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <fstream>
#include <string>

using namespace hs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::string path = [] {
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        quietLogTurn(); // decoding errors are the normal case here
        platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
        return platform::AppPaths::tmp() + "/fuzz.spx";
    }();
    {
        platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(file.good());
    }
    auto reader = Decapsulator::initWithFileName(path);
    reader->play();
    reader->waitUntilDecoded();
    reader->stopPlaying();
    reader.reset();
    platform::RunLoop::main().runUntilIdle();
    quietLogTurn();
    return 0;
}
