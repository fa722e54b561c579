#pragma once
// A one-line comment bar (a text field and a send button on a gray strip)
// that follows the keyboard by itself: whenever any keyboard is about to
// show it slides up by the keyboard's height, and back when it hides. The
// move is a transform, so the frame keeps the resting place. Return only
// dismisses the keyboard; the send button tells the delegate.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
struct Notification;
} // namespace platform

namespace hs {

class QuickInputBar;

class QuickInputBarDelegate {
public:
    virtual ~QuickInputBarDelegate() = default;
    virtual void inputBar(QuickInputBar& bar, platform::Button& button, const std::string& inputString) = 0;
};

class QuickInputBar : public platform::View, public platform::TextFieldDelegate {
public:
    static constexpr int kTextFieldTag = 10000;
    static constexpr int kSendButtonTag = 10001;
    static constexpr double kMoveDuration = 0.3;

    // Placed at x 0 whatever the frame says.
    explicit QuickInputBar(const platform::Rect& frame);

    std::weak_ptr<QuickInputBarDelegate> delegate;
    bool clearInputWhenSend = false;
    bool resignFirstResponderWhenSend = false;

    // Made on first access.
    const std::shared_ptr<platform::TextField>& textField();
    const std::shared_ptr<platform::Button>& sendBtn();
    const platform::Rect& originalFrame() const { return originalFrame_; }
    // Places the bar at x 0 and the main screen's width.
    void setOriginalFrame(const platform::Rect& frame);
    // Sets the frame and records it as the resting place.
    void setFrame(const platform::Rect& frame);

    void sendBtnPress(platform::Button& sender);
    bool textFieldShouldReturn(platform::TextField&) override;
    bool resignFirstResponder() override;

    // The height of the application's window.
    double getHeighOfWindow() const;
    double convertYFromWindow(double y) const;
    double convertYToWindow(double y) const;

    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);

private:
    void sendTapped(platform::Control& sender);
    std::shared_ptr<platform::View> appWindow() const;

    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::Button> sendBtn_;
    platform::Rect originalFrame_;
    platform::ObserverToken willShow_;
    platform::ObserverToken willHide_;
    platform::SelfDelegate self_;
};

} // namespace hs
