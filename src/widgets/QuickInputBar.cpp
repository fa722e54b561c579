/*
 * Turns taps and keyboard notifications into delegate calls and movement of the bar. The two
 * controls are built on demand and wired back to it: a tap goes through sendTapped to
 * sendBtnPress, which hands the text to the delegate before it clears or blurs the field. Two
 * observers registered in the constructor move the bar with a transform, while setFrame alone
 * writes originalFrame_. The Y conversions and the window height share one choice of window.
 */
#include "widgets/QuickInputBar.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"
#include "platform/ui/Window.h"

namespace hs {

using namespace platform;

QuickInputBar::QuickInputBar(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::gray());
    // The base constructor has already taken the frame as given; this call moves it to x 0 and
    // fills originalFrame_.
    setFrame(Rect(0, frame.y(), frame.width(), frame.height()));
    textField()->setTag(kTextFieldTag);
    sendBtn()->setTag(kSendButtonTag);
    auto& center = NotificationCenter::defaultCenter();
    willShow_ = center.addObserver(
        Keyboard::kWillShowNotification, bindWeak(this, &QuickInputBar::keyboardWillShow));
    willHide_ = center.addObserver(
        Keyboard::kWillHideNotification, bindWeak(this, &QuickInputBar::keyboardWillHide));
}

const std::shared_ptr<TextField>& QuickInputBar::textField()
{
    if (!textField_) {
        textField_ = std::make_shared<TextField>(Rect(10, 8, 211, 39));
        textField_->setBackgroundColor(Color::white());
        textField_->setReturnKeyType(ReturnKeyType::Done);
        textField_->setDelegate(self_.as<TextFieldDelegate>(this));
        addSubview(textField_);
    }
    return textField_;
}

const std::shared_ptr<Button>& QuickInputBar::sendBtn()
{
    if (!sendBtn_) {
        sendBtn_ = std::make_shared<Button>(Rect(232, 8, 67, 39), ButtonType::Custom);
        sendBtn_->setTitle("发送");
        sendBtn_->layer().cornerRadius = 4;
        sendBtn_->addTarget(this, &QuickInputBar::sendTapped, ControlEvent::TouchUpInside);
        addSubview(sendBtn_);
    }
    return sendBtn_;
}

void QuickInputBar::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    originalFrame_ = frame;
}

void QuickInputBar::setOriginalFrame(const Rect& frame)
{
    setFrame(Rect(0, frame.y(), Screen::kWidth, frame.height()));
}

void QuickInputBar::sendTapped(Control& sender)
{
    if (auto* button = dynamic_cast<Button*>(&sender))
        sendBtnPress(*button);
}

void QuickInputBar::sendBtnPress(Button& sender)
{
    // Holds the bar through the call, since the delegate may drop the last reference to it and the
    // lines below still use its members.
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->inputBar(*this, sender, textField()->text());
    if (clearInputWhenSend)
        textField()->setText("");
    if (resignFirstResponderWhenSend)
        resignFirstResponder();
}

bool QuickInputBar::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

bool QuickInputBar::resignFirstResponder()
{
    textField()->resignFirstResponder();
    return View::resignFirstResponder();
}

std::shared_ptr<View> QuickInputBar::appWindow() const
{
    // The application delegate's window comes first; the key window stands in when there is no
    // delegate or it has no window.
    if (auto& app = Application::sharedApplication().delegate())
        if (auto w = app->window())
            return w;
    return Application::sharedApplication().keyWindow();
}

double QuickInputBar::getHeighOfWindow() const
{
    auto w = appWindow();
    return w ? w->frame().height() : 0;
}

double QuickInputBar::convertYFromWindow(double y) const
{
    auto w = appWindow();
    // Without a window or a parent there is nothing to convert between, so y comes back unchanged.
    if (!w || !superview())
        return y;
    return superview()->convertPointFromView(Point{0, y}, w.get()).y;
}

double QuickInputBar::convertYToWindow(double y) const
{
    auto w = appWindow();
    if (!w || !superview())
        return y;
    return superview()->convertPointToView(Point{0, y}, w.get()).y;
}

void QuickInputBar::keyboardWillShow(const Notification& notification)
{
    const Rect keyboard = Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey);
    // The animation block checks this token before it touches the bar, in case the bar is gone by
    // then.
    std::weak_ptr<void> life = lifeToken();
    // The translation is absolute, not added to the last one: a keyboard of 216 that grows to 252
    // leaves the bar 252 up, not 468.
    View::animate(kMoveDuration, [this, life, h = keyboard.height()] {
        if (life.lock())
            setTransform(AffineTransform::translation(0, -h));
    });
}

void QuickInputBar::keyboardWillHide(const Notification&)
{
    std::weak_ptr<void> life = lifeToken();
    View::animate(kMoveDuration, [this, life] {
        if (life.lock())
            setTransform(AffineTransform::identity());
    });
}

} // namespace hs
