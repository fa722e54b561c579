#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cstdio>

namespace platform {

TextView::TextView() : TextView(Rect()) { }

TextView::TextView(const Rect& frame) : ScrollView(frame)
{
    setBackgroundColor(Color::white());
    setShowsHorizontalScrollIndicator(false);
    updateContentSize();
}

TextView::~TextView()
{
    if (isFirstResponder())
        Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TextView::setText(const std::string& text)
{
    text_ = text;
    selection_ = {length(), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    font_ = font;
    updateContentSize();
}

void TextView::setEditable(bool on)
{
    editable_ = on;
    if (!on && isFirstResponder())
        resignFirstResponder();
}

void TextView::setSelectedRange(Utf16Range range)
{
    size_t len = length();
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    selection_ = range;
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::updateContentSize()
{
    double w = bounds().width();
    measuredWidth_ = w;
    double textWidth = std::max(0.0, w - textInset_.left - textInset_.right - 10);
    // Every text view is at least one line high, like an empty one on the platform.
    std::string measured = text_.empty() ? std::string(" ") : text_;
    if (!measured.empty() && measured.back() == '\n')
        measured += ' ';
    Size s = TextMeasure::measure(measured, font_, textWidth);
    setContentSize({w, s.height + textInset_.top + textInset_.bottom});
}

void TextView::layoutSubviews()
{
    if (bounds().width() != measuredWidth_)
        updateContentSize();
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    keyboard.beginSwitch();
    bool became = ScrollView::becomeFirstResponder();
    if (became) {
        editing_ = true;
        if (auto d = delegate_.lock())
            d->textViewDidBeginEditing(*this);
        NotificationCenter::defaultCenter().post(
            kTextDidBeginEditingNotification, static_cast<View*>(this), nullptr, this);
        if (isFirstResponder())
            keyboard.inputDidBecomeFirstResponder(this, this);
    }
    keyboard.endSwitch();
    return became;
}

bool TextView::resignFirstResponder()
{
    return finishEditing(true);
}

bool TextView::finishEditing(bool ask)
{
    if (!isFirstResponder())
        return ScrollView::resignFirstResponder();
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); ask && d && !d->textViewShouldEndEditing(*this))
        return false;
    if (!ScrollView::resignFirstResponder())
        return false;
    editing_ = false;
    Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
    if (auto d = delegate_.lock())
        d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(
        kTextDidEndEditingNotification, static_cast<View*>(this), nullptr, this);
    return true;
}

void TextView::touchesEnded(const Touch& touch)
{
    if (editable_ && !isFirstResponder())
        becomeFirstResponder();
    else
        ScrollView::touchesEnded(touch);
}

bool TextView::askChange(Utf16Range range, const std::string& replacement)
{
    auto d = delegate_.lock();
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::didChangeText()
{
    auto keep = weak_from_this().lock();
    updateContentSize();
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(
        kTextDidChangeNotification, static_cast<View*>(this), nullptr, this);
}

void TextView::replaceRange(Utf16Range range, const std::string& replacement)
{
    auto [from, to] = Utf16::byteRange(text_, range);
    text_.replace(from, to - from, replacement);
    selection_ = {range.location + Utf16::length(replacement), 0};
    didChangeText();
}

size_t TextView::previousCharacterStart(size_t index) const
{
    if (index == 0)
        return 0;
    return Utf16::utf16Index(text_, Utf16::byteOffset(text_, index - 1));
}

void TextView::insertText(const std::string& text)
{
    if (!editing_)
        return;
    auto keep = weak_from_this().lock();
    if (!askChange(selection_, text))
        return;
    replaceRange(selection_, text);
}

void TextView::deleteBackward()
{
    if (!editing_)
        return;
    Utf16Range range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        size_t start = previousCharacterStart(range.location);
        range = {start, range.location - start};
    }
    auto keep = weak_from_this().lock();
    if (!askChange(range, ""))
        return;
    replaceRange(range, "");
}

std::string TextView::describeProperties() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s", editable_ ? "" : " read-only", editing_ ? " editing" : "");
    return ScrollView::describeProperties() + buf;
}

void TextView::didMoveToWindow()
{
    ScrollView::didMoveToWindow();
    if (!window() && isFirstResponder())
        finishEditing(false);
    else if (window() && isFirstResponder())
        Keyboard::sharedKeyboard().inputDidBecomeFirstResponder(this, this);
}

} // namespace platform
