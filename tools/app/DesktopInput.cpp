/*
 * Turns SDL events into touches on the window and edits on the shared keyboard, and tells SDL
 * where the caret stands. Between events handle remembers only whether the left button is held.
 * tellCaret reads the state the events left behind, so it belongs after them, and it compares that
 * state with what it told last. The constructor ties the general pasteboard to the SDL clipboard
 * and the destructor unties it; the SDL table is held by reference and must outlive the object.
 */
#include "DesktopInput.h"

#include "platform/foundation/Utf16.h"
#include "platform/render/OverlayPainter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <string>

using namespace platform;

namespace {

// At a scale of 2 the window pixel (300, 80) is the point (150, 40). The scale must not be zero.
Point toPoint(int x, int y, double scale)
{
    return {x / scale, y / scale};
}

// The keys that move a caret.
std::optional<CaretMove> caretMoveFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT:
        return CaretMove::Left;
    case SDLK_RIGHT:
        return CaretMove::Right;
    case SDLK_UP:
        return CaretMove::Up;
    case SDLK_DOWN:
        return CaretMove::Down;
    case SDLK_HOME:
        return CaretMove::LineStart;
    case SDLK_END:
        return CaretMove::LineEnd;
    default:
        return std::nullopt;
    }
}

// The input method counts its cursor in characters; the inputs in UTF-16 units.
std::size_t unitsBefore(const std::string& text, int characters)
{
    // A negative cursor puts the caret after the whole text.
    if (characters < 0)
        return Utf16::length(text);
    std::size_t byte = 0;
    // Each turn passes one lead byte and the continuation bytes (10xxxxxx) after it, which is one
    // character. For "点a" and one character, byte goes from 0 to 3 and the result is 1 unit. A
    // count beyond the text stops at its end.
    for (int seen = 0; byte < text.size() && seen < characters; ++seen) {
        ++byte;
        while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80)
            ++byte;
    }
    return Utf16::utf16Index(text, byte);
}

void compose(const std::string& text, int cursor)
{
    Keyboard::sharedKeyboard().setMarkedText(text, unitsBefore(text, cursor));
}

} // namespace

DesktopInput::DesktopInput(const SdlWindowLibrary& sdl, double scale) : sdl_(sdl), scale_(scale)
{
    const SdlWindowLibrary* library = &sdl;
    Pasteboard::generalPasteboard().connectDesktop({
        [library](const std::string& text) { library->setClipboardText(text.c_str()); },
        [library]() -> std::optional<std::string> {
            if (!library->hasClipboardText())
                return std::nullopt;
            char* text = library->getClipboardText();
            if (!text)
                return std::nullopt;
            // The text is copied first, because SDL's buffer belongs to the caller and is given
            // back on the next line.
            std::string copy = text;
            library->free(text);
            return copy;
        },
    });
}

DesktopInput::~DesktopInput()
{
    Pasteboard::generalPasteboard().connectDesktop({});
}

bool DesktopInput::handle(const SDL_Event& e, Window& window)
{
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A press over an overlay leaves fingerDown_ false, which is what lets its release reach
        // OverlayPainter::tapAt.
        if (OverlayPainter::isShowing())
            return true; // answered on release
        if (e.button.button == SDL_BUTTON_LEFT) {
            fingerDown_ = true;
            window.sendTouch(TouchPhase::Began, toPoint(e.button.x, e.button.y, scale_), e.button.clicks);
        }
        return true;
    case SDL_MOUSEMOTION:
        if (fingerDown_)
            window.sendTouch(TouchPhase::Moved, toPoint(e.motion.x, e.motion.y, scale_));
        return true;
    case SDL_MOUSEBUTTONUP:
        // A finger that went down in the window skips the overlay, even one that has appeared
        // since, so that its Began still gets an Ended.
        if (!fingerDown_ && OverlayPainter::tapAt(window, toPoint(e.button.x, e.button.y, scale_)))
            return true;
        if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            fingerDown_ = false;
            window.sendTouch(TouchPhase::Ended, toPoint(e.button.x, e.button.y, scale_));
        }
        return true;
    case SDL_MOUSEWHEEL: {
        // A wheel turn is a short drag at the pointer.
        int x = 0, y = 0;
        sdl_.getMouseState(&x, &y);
        const Point from = toPoint(x, y, scale_);
        // One notch up (y = 1) drags 40 points down the window; y = -2 drags 80 points up.
        const Point to{from.x, from.y + e.wheel.y * 40.0};
        window.sendTouch(TouchPhase::Began, from);
        window.sendTouch(TouchPhase::Moved, to);
        window.sendTouch(TouchPhase::Ended, to);
        return true;
    }
    case SDL_TEXTEDITING:
        compose(e.edit.text, e.edit.start);
        return true;
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the event itself comes in memory of its own.
        compose(e.editExt.text ? e.editExt.text : "", e.editExt.start);
        // SDL leaves this text to the receiver to free; compose has made its own string of it by
        // now.
        if (e.editExt.text)
            sdl_.free(e.editExt.text);
        return true;
    case SDL_TEXTINPUT:
        // What the input method commits replaces what it composed.
        keyboard.setMarkedText("", 0);
        keyboard.type(e.text.text);
        return true;
    case SDL_KEYDOWN: {
        // While an input method composes, the keys are its own.
        if (!keyboard.markedText().empty())
            return true;
        const SDL_Keycode key = e.key.keysym.sym;
        const bool control = (e.key.keysym.mod & KMOD_CTRL) != 0;
        // Only V is special with Ctrl; the other keys below act the same with or without it. Typed
        // letters are not handled here, since they arrive as SDL_TEXTINPUT.
        if (control && key == SDLK_v) {
            // The desktop's text goes in as one change, which the input's limit may refuse.
            Pasteboard& board = Pasteboard::generalPasteboard();
            if (board.hasStrings() && !board.string().empty())
                keyboard.paste(board.string());
        } else if (key == SDLK_BACKSPACE) {
            keyboard.deleteBackward();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            keyboard.pressReturn();
        } else if (auto move = caretMoveFor(key)) {
            keyboard.moveCaret(*move);
        }
        // Keys with no meaning here count as handled too.
        return true;
    }
    default:
        return false;
    }
}

void DesktopInput::tellCaret()
{
    const void* input = Keyboard::sharedKeyboard().client();
    // The address is only compared, never followed, so it does no harm if that input is gone by
    // now.
    if (input != keysAt_) {
        // Stopping and starting text input resets the input method.
        if (keysAt_ && sdl_.stopTextInput && sdl_.startTextInput) {
            sdl_.stopTextInput();
            sdl_.startTextInput();
        }
        keysAt_ = input;
    }
    const std::optional<Rect> caret = Keyboard::sharedKeyboard().caretRect();
    // With no caret the last place is forgotten, so a caret that comes back at the same place is
    // told again.
    if (!caret) {
        toldCaret_.reset();
        return;
    }
    // Points become whole window pixels: at a scale of 1.5 an x of 33 gives 49.5, which rounds to
    // 50.
    const SDL_Rect place{int(std::lround(caret->x() * scale_)), int(std::lround(caret->y() * scale_)),
        int(std::lround(caret->width() * scale_)), int(std::lround(caret->height() * scale_))};
    // The comparison comes after the rounding, so a move that changes no pixel tells SDL nothing.
    if (toldCaret_ && toldCaret_->x == place.x && toldCaret_->y == place.y && toldCaret_->w == place.w
        && toldCaret_->h == place.h)
        return;
    toldCaret_ = place;
    sdl_.setTextInputRect(&place);
}
