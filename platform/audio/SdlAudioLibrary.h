#pragma once
// The SDL2 functions the sound devices use, resolved from the library when a
// device is first asked for (SDL2 is not linked: a run that opens no device,
// like every headless one, never loads it nor the sound servers' libraries it
// pulls in). The header gives the types only.
#include <SDL2/SDL.h>

#include <string>

namespace platform {

struct SdlAudioLibrary {
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_GetNumAudioDevices) getNumAudioDevices = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_QueueAudio) queueAudio = nullptr;
    decltype(&SDL_DequeueAudio) dequeueAudio = nullptr;
    decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize = nullptr;

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; nullptr when SDL2 or one of them is missing, `error` saying which.
    static const SdlAudioLibrary* load(std::string& error);
};

} // namespace platform
