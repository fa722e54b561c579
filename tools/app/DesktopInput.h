#pragma once
// What the desktop window's input events do in the program: the mouse is one
// finger (a wheel turn a short drag), the keyboard types into the input that
// has the keys (Backspace, Return, arrows, Home and End; Ctrl+V pastes the
// desktop's text), an input method's composition shows marked at the caret
// until it is committed, and the input method is told where the caret is. While
// it lives, the general pasteboard is the desktop's clipboard.
#include "SdlWindowLibrary.h"

#include <optional>

namespace platform {
class Window;
}

class DesktopInput {
public:
    // `scale`: window pixels per point.
    DesktopInput(const SdlWindowLibrary& sdl, double scale);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // One event of the window system; false when it is none of the input's.
    bool handle(const SDL_Event& event, platform::Window& window);
    // After a turn of the loop: the input method learns where the caret stands
    // now (once for each place). When the keys moved to another input (or to
    // none) the input method is reset, so what it was composing for the last
    // one (which dropped it) does not go on into the next.
    void tellCaret();

private:
    const SdlWindowLibrary& sdl_;
    double scale_;
    bool fingerDown_ = false;
    std::optional<SDL_Rect> toldCaret_;
    // The input that had the keys when the caret was last told.
    const void* keysAt_ = nullptr;
};
