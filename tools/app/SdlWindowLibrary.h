#pragma once
// The SDL2 functions the desktop window uses, resolved from the library when the
// window opens (SDL2 is not linked: a headless run, a first-frame measure or a
// scenario never loads it nor the window system's libraries it pulls in). The
// header gives the types only.
#include <SDL.h>

#include <string>

struct SdlWindowLibrary {
    decltype(&SDL_Init) init = nullptr;
    decltype(&SDL_Quit) quit = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_GetTicks64) getTicks64 = nullptr;
    decltype(&SDL_CreateWindow) createWindow = nullptr;
    decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
    decltype(&SDL_GetWindowID) getWindowID = nullptr;
    decltype(&SDL_CreateRenderer) createRenderer = nullptr;
    decltype(&SDL_DestroyRenderer) destroyRenderer = nullptr;
    decltype(&SDL_CreateTexture) createTexture = nullptr;
    decltype(&SDL_DestroyTexture) destroyTexture = nullptr;
    decltype(&SDL_UpdateTexture) updateTexture = nullptr;
    decltype(&SDL_RenderClear) renderClear = nullptr;
    decltype(&SDL_RenderCopy) renderCopy = nullptr;
    decltype(&SDL_RenderPresent) renderPresent = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_WaitEventTimeout) waitEventTimeout = nullptr;
    decltype(&SDL_PushEvent) pushEvent = nullptr;
    decltype(&SDL_GetMouseState) getMouseState = nullptr;
    decltype(&SDL_StartTextInput) startTextInput = nullptr;
    decltype(&SDL_StopTextInput) stopTextInput = nullptr;
    decltype(&SDL_SetTextInputRect) setTextInputRect = nullptr;
    decltype(&SDL_SetClipboardText) setClipboardText = nullptr;
    decltype(&SDL_GetClipboardText) getClipboardText = nullptr;
    decltype(&SDL_HasClipboardText) hasClipboardText = nullptr;
    decltype(&SDL_free) free = nullptr;

    // The functions, loaded on the first call and kept for the process; nullptr
    // when SDL2 or one of them is missing, `error` saying which.
    static const SdlWindowLibrary* load(std::string& error);
};
