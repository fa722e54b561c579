#pragma once
// The on-screen keyboard. It rises when a text input becomes first responder
// and goes down when the last one resigns, posting the will/did show and hide
// notifications with the keyboard's frames (screen coordinates) and animation
// length in their user info. Switching from one input to another keeps it up;
// a change of input view (an emoji board in place of the keys) or accessory
// view posts will/did show again with the new frame; each move is also told
// as a will/did change of frame. Did-show and did-hide
// follow after the animation on the run loop's clock (Animator).
//
// Tests type through it as a person would (type, pressReturn, deleteBackward).
#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeyboardInput.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Responder;
class View;

class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "KeyboardDidHideNotification";
    // Every move of the keyboard (rising, a new height, going down) is also told
    // as a frame change: will-change-frame just before will-show / will-hide,
    // did-change-frame just after did-show / did-hide, with the same user info.
    static constexpr const char* kWillChangeFrameNotification = "KeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
    // User-info keys: frames as {"x","y","width","height"}, duration in seconds.
    static constexpr const char* kFrameBeginKey = "KeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "KeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationKey = "KeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveKey = "KeyboardAnimationCurveUserInfoKey";

    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& sharedKeyboard();

    bool isVisible() const { return visible_; }
    // Where the keyboard is (or would be) on screen, accessory included.
    Rect frame() const;
    // The input it types into (nullptr when down).
    KeyboardInput* client() const;
    // What shows in place of the keys (nullptr: the system keys).
    std::shared_ptr<View> inputView() const { return inputView_.lock(); }
    std::shared_ptr<View> inputAccessoryView() const { return accessoryView_.lock(); }
    ReturnKeyType returnKeyType() const;
    KeyboardType keyboardType() const;
    bool isReturnKeyEnabled() const;

    // --- typing (the driver's keys); false when no input takes them, as
    // while an alert or an action sheet is up: it holds the keys
    bool type(const std::string& text); // one key per character
    bool paste(const std::string& text); // the whole text as one change
    bool pressReturn();
    bool deleteBackward();
    // An arrow key, Home or End; false when no input has a caret to move.
    bool moveCaret(CaretMove move);
    // What an input method composes, shown marked at the caret of the input
    // that has the keys (replaced at each change, "" ends it); false when no
    // input takes it. The composition is committed as typing.
    bool setMarkedText(const std::string& text, std::size_t caret);
    // The input's composition ("" when none or no input has the keys).
    std::string markedText() const;
    // Where the caret of the input that has the keys shows, in window
    // coordinates; nothing while none has them or it shows nowhere.
    std::optional<Rect> caretRect() const;

    // Where what lies over the input's foot begins, in screen coordinates (as
    // the keyboard's frame and convertRectToView(rect, nullptr)), while the keyboard is up and types into `input`: the keys' top (their
    // accessory's), raised over each view in front of the input that spans its
    // whole width and reaches down to the cover below it (a page's bar riding
    // on the keys). Nothing (infinity) while the keyboard is down, types
    // elsewhere, or the input is in no window.
    double coverTop(const View& input) const;
    // The keys' top in the view's own coordinates while the keyboard is up and
    // the view is in a window (raised over a page's bar riding on the keys, as
    // coverTop); infinity otherwise. What the program says to a
    // person (a toast, an overlay's message) stands above it.
    double keysTopIn(const View& view) const;

    // Reads the rectangle out of a notification's user info.
    static Rect frameFromUserInfo(const Json& userInfo, const char* key);

    // --- for text inputs
    // An input became first responder / resigned / changed its input views.
    void inputDidBecomeFirstResponder(KeyboardInput* input, Responder* responder);
    void inputDidResignFirstResponder(KeyboardInput* input);
    void reloadInputViews(KeyboardInput* input);
    // Around a switch of first responder: the old input's resignation must not
    // send the keyboard down.
    void beginSwitch() { ++switching_; }
    void endSwitch();

    // Down at once without notifications (tests' tear-down).
    void reset();

private:
    Keyboard() = default;
    Rect frameFor(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory) const;
    void post(const char* name, const Rect& begin, const Rect& end);
    // The input keys reach: none while an alert or a sheet is up.
    KeyboardInput* typingClient() const;
    void hide();

    bool visible_ = false;
    KeyboardInput* client_ = nullptr;
    std::weak_ptr<void> clientLife_;
    std::weak_ptr<View> inputView_;
    std::weak_ptr<View> accessoryView_;
    Rect frame_;
    int switching_ = 0;
    bool hidePending_ = false;
    unsigned long generation_ = 0;
};

} // namespace platform
