#pragma once
// What a text input offers the keyboard: its traits (keyboard and return-key
// types, the views to show in place of or above the keyboard), the three
// edits a keyboard makes (insert text, delete backward, return), the keys
// that move the caret, and the text an input method is composing (marked text:
// shown at the caret, underlined, but no part of the text until the input
// method commits it, which then comes as typing). The inputs hold their traits,
// views and marked text here.
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class View;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextAutocapitalization { None, Words, Sentences, AllCharacters };
// The keys that move a caret.
enum class CaretMove { Left, Right, Up, Down, LineStart, LineEnd };

struct KeyboardTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocapitalization autocapitalization = TextAutocapitalization::Sentences;
    bool autocorrection = true;
    bool secureTextEntry = false;
    // Return is enabled only while the input holds text.
    bool enablesReturnKeyAutomatically = false;
};

class KeyboardInput {
public:
    virtual ~KeyboardInput() = default;
    // A key or a pasted text; "\n" is the Return key.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // An arrow key, Home or End; false where the input has no caret to move.
    virtual bool moveCaret(CaretMove) { return false; }
    // The keyboard came up over the page (or changed): an input that scrolls
    // its own text brings its caret out above the keys (Keyboard::coverTop).
    virtual void keyboardDidCover() { }
    // Where the caret shows, in window coordinates, for an input method to put
    // its candidates beside; nothing while the input is in no window.
    virtual std::optional<Rect> caretRectInWindow() const { return std::nullopt; }

    // What an input method is composing ("" when nothing), and where its own
    // cursor is in it (UTF-16 units from its start).
    const std::string& markedText() const { return markedText_; }
    std::size_t markedCaret() const { return markedCaret_; }
    // The composition replaced as it changes (an empty text ends it); the
    // input shows it again.
    void setMarkedText(const std::string& text, std::size_t caret);
    // The composition dropped without a word (the input lost the keys).
    void forgetMarkedText()
    {
        markedText_.clear();
        markedCaret_ = 0;
    }

    KeyboardTraits& traits() { return traits_; }
    const KeyboardTraits& keyboardTraits() const { return traits_; }
    void setKeyboardType(KeyboardType t) { traits_.keyboardType = t; }
    void setReturnKeyType(ReturnKeyType t) { traits_.returnKeyType = t; }
    void setEnablesReturnKeyAutomatically(bool on) { traits_.enablesReturnKeyAutomatically = on; }
    // Shown in place of the system keyboard (an emoji board), or nullptr.
    std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    // Shown above the keyboard, or nullptr.
    std::shared_ptr<View> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessoryView_ = std::move(view); }
    // Shows a changed input view or accessory view while editing.
    void reloadInputViews();

protected:
    // The composition changed: shown again where the caret is.
    virtual void markedTextDidChange() { }

private:
    KeyboardTraits traits_;
    std::string markedText_;
    std::size_t markedCaret_ = 0;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessoryView_;
};

} // namespace platform
