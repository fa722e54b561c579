/*
 * Fills a table of SDL2 function pointers from the shared library through SharedLibrary::loadOnce,
 * which is given the library's name and a function that binds each entry.
 */
#include "platform/audio/SdlAudioLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace platform {

const SdlAudioLibrary* SdlAudioLibrary::load(std::string& error)
{
    return SharedLibrary::loadOnce<SdlAudioLibrary>(
        "libSDL2-2.0.so.0",
        [](SharedLibrary& library, SdlAudioLibrary& f) {
            // The chain stops at the first name that fails to bind, so a function added to the
            // table needs its own link here or its pointer stays null.
            return library.bind(f.initSubSystem, "SDL_InitSubSystem")
                && library.bind(f.getError, "SDL_GetError")
                && library.bind(f.getNumAudioDevices, "SDL_GetNumAudioDevices")
                && library.bind(f.openAudioDevice, "SDL_OpenAudioDevice")
                && library.bind(f.pauseAudioDevice, "SDL_PauseAudioDevice")
                && library.bind(f.closeAudioDevice, "SDL_CloseAudioDevice")
                && library.bind(f.queueAudio, "SDL_QueueAudio")
                && library.bind(f.dequeueAudio, "SDL_DequeueAudio")
                && library.bind(f.getQueuedAudioSize, "SDL_GetQueuedAudioSize");
        },
        error);
}

} // namespace platform
