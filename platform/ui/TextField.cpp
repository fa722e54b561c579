#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"

#include <algorithm>

namespace platform {

TextField::TextField() : TextField(Rect()) { }

TextField::TextField(const Rect& frame) : Control(frame)
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField()
{
    if (isFirstResponder())
        Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
}

void TextField::setText(const std::string& text)
{
    text_ = text;
    size_t end = Utf16::length(text_);
    selection_ = {end, 0};
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setSelectedRange(Utf16Range range)
{
    size_t len = Utf16::length(text_);
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    selection_ = range;
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearButtonMode_ = mode;
    setNeedsLayout();
}

std::shared_ptr<Button> TextField::clearButton() const
{
    return clearButton_ && clearButton_->superview() == this ? clearButton_ : nullptr;
}

void TextField::setLeftView(View::Ptr view)
{
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setRightView(View::Ptr view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    auto place = [this](View::Ptr& v, bool show, double x) {
        if (!v)
            return;
        if (!show) {
            v->removeFromSuperview();
            return;
        }
        Size s = v->bounds().size;
        v->setFrame(Rect(
            x < 0 ? bounds().width() - s.width : x, (bounds().height() - s.height) / 2, s.width, s.height));
        if (v->superview() != this)
            addSubview(v);
    };
    place(leftView_, shows(leftViewMode_), 0);
    place(rightView_, shows(rightViewMode_), -1);
    bool clear = shows(clearButtonMode_) && !text_.empty();
    if (clear && !clearButton_) {
        clearButton_ = std::make_shared<Button>(ButtonType::Custom);
        clearButton_->setAccessibilityIdentifier("clearButton");
        clearButton_->setImage(Image::named("text_clear"));
        clearButton_->addTarget(this, &TextField::clearTapped, ControlEvent::TouchUpInside);
    }
    if (clearButton_) {
        if (clear) {
            double right
                = rightView_ && rightView_->superview() == this ? rightView_->frame().x() : b.width();
            clearButton_->setFrame(Rect(right - 29, (b.height() - 29) / 2, 29, 29));
            if (clearButton_->superview() != this)
                addSubview(clearButton_);
        } else {
            clearButton_->removeFromSuperview();
        }
    }
}

void TextField::clearTapped()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this))
        return;
    replace({0, Utf16::length(text_)}, "");
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    keyboard.beginSwitch();
    bool became = Control::becomeFirstResponder();
    if (became) {
        editing_ = true;
        if (clearsOnBeginEditing_)
            text_.clear();
        selection_ = {Utf16::length(text_), 0};
        setNeedsLayout();
        if (auto d = delegate_.lock())
            d->textFieldDidBeginEditing(*this);
        sendActionsForControlEvents(ControlEvent::EditingDidBegin);
        NotificationCenter::defaultCenter().post(
            kTextDidBeginEditingNotification, static_cast<View*>(this), nullptr, this);
        if (isFirstResponder())
            keyboard.inputDidBecomeFirstResponder(this, this);
    }
    keyboard.endSwitch();
    return became;
}

bool TextField::resignFirstResponder()
{
    return finishEditing(true);
}

bool TextField::finishEditing(bool ask)
{
    if (!isFirstResponder())
        return Control::resignFirstResponder();
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); ask && d && !d->textFieldShouldEndEditing(*this))
        return false;
    if (!Control::resignFirstResponder())
        return false;
    editing_ = false;
    setNeedsLayout();
    Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
    if (auto d = delegate_.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    NotificationCenter::defaultCenter().post(
        kTextDidEndEditingNotification, static_cast<View*>(this), nullptr, this);
    return true;
}

void TextField::touchesEnded(const Touch& touch)
{
    bool inside = isTracking() && isTouchInside();
    Control::touchesEnded(touch);
    if (inside && isEnabled() && !isFirstResponder())
        becomeFirstResponder();
}

void TextField::replace(Utf16Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    auto [from, to] = Utf16::byteRange(text_, range);
    text_.replace(from, to - from, replacement);
    selection_ = {range.location + Utf16::length(replacement), 0};
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(
        kTextDidChangeNotification, static_cast<View*>(this), nullptr, this);
}

void TextField::insertText(const std::string& text)
{
    if (!editing_)
        return;
    auto keep = weak_from_this().lock();
    if (text == "\n") {
        auto d = delegate_.lock();
        if (!d || d->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        return;
    }
    // A field holds one line: line breaks in pasted text become blanks.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, selection_, line))
        return;
    replace(selection_, line);
}

void TextField::deleteBackward()
{
    if (!editing_)
        return;
    Utf16Range range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // One character as the eye sees it: an emoji with its skin tone, a flag,
        // a joined family or a letter with its accent goes whole.
        const size_t start = TextClusters::before(Utf16::toUtf16(text_), range.location);
        range = {start, range.location - start};
    }
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, ""))
        return;
    replace(range, "");
}

std::string TextField::displayText() const
{
    if (!keyboardTraits().secureTextEntry)
        return text_;
    std::string dots;
    for (size_t i = 0, n = Utf16::length(text_); i < n; ++i)
        dots += "\u25CF";
    return dots;
}

std::string TextField::describeProperties() const
{
    std::string out = Control::describeProperties();
    if (!placeholder_.empty())
        out += " placeholder=\"" + placeholder_ + "\"";
    if (editing_)
        out += " editing";
    return out;
}

void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    if (!window() && isFirstResponder())
        finishEditing(false);
    else if (window() && isFirstResponder())
        Keyboard::sharedKeyboard().inputDidBecomeFirstResponder(this, this);
}

} // namespace platform
