/*
 * Fills a table of SDL2 function pointers from the shared library at run time, and hands it out
 * through SharedLibrary::loadOnce, so that callers reach SDL by way of the table and need no link
 * to it.
 */
#include "SdlWindowLibrary.h"

#include "platform/foundation/SharedLibrary.h"

using platform::SharedLibrary;

const SdlWindowLibrary* SdlWindowLibrary::load(std::string& error)
{
    return SharedLibrary::loadOnce<SdlWindowLibrary>(
        "libSDL2-2.0.so.0",
        [](SharedLibrary& library, SdlWindowLibrary& f) {
            // The chain stops at the first name that fails: if SDL_GetTicks64 is not found,
            // SDL_CreateWindow is not looked up and the result is false. A function added to the
            // struct needs its own bind here, or its pointer stays null. The compiler does not
            // check the quoted name against the member's type, so a name that belongs to another
            // function would be called with the wrong signature.
            return library.bind(f.init, "SDL_Init") && library.bind(f.quit, "SDL_Quit")
                && library.bind(f.getError, "SDL_GetError") && library.bind(f.setHint, "SDL_SetHint")
                && library.bind(f.getTicks64, "SDL_GetTicks64")
                && library.bind(f.createWindow, "SDL_CreateWindow")
                && library.bind(f.destroyWindow, "SDL_DestroyWindow")
                && library.bind(f.getWindowID, "SDL_GetWindowID")
                && library.bind(f.createRenderer, "SDL_CreateRenderer")
                && library.bind(f.destroyRenderer, "SDL_DestroyRenderer")
                && library.bind(f.createTexture, "SDL_CreateTexture")
                && library.bind(f.destroyTexture, "SDL_DestroyTexture")
                && library.bind(f.updateTexture, "SDL_UpdateTexture")
                && library.bind(f.renderClear, "SDL_RenderClear")
                && library.bind(f.renderCopy, "SDL_RenderCopy")
                && library.bind(f.renderPresent, "SDL_RenderPresent")
                && library.bind(f.pollEvent, "SDL_PollEvent")
                && library.bind(f.waitEventTimeout, "SDL_WaitEventTimeout")
                && library.bind(f.pushEvent, "SDL_PushEvent")
                && library.bind(f.getMouseState, "SDL_GetMouseState")
                && library.bind(f.startTextInput, "SDL_StartTextInput")
                && library.bind(f.stopTextInput, "SDL_StopTextInput")
                && library.bind(f.setTextInputRect, "SDL_SetTextInputRect")
                && library.bind(f.setClipboardText, "SDL_SetClipboardText")
                && library.bind(f.getClipboardText, "SDL_GetClipboardText")
                && library.bind(f.hasClipboardText, "SDL_HasClipboardText")
                && library.bind(f.free, "SDL_free");
        },
        error);
}
