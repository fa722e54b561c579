#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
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
    // A view resized while editing keeps its caret in sight.
    if (editing_ && !(bounds().size == laidOutSize_))
        scrollCaretIntoView();
    laidOutSize_ = bounds().size;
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

// A tap places the caret where it lands (a drag scrolls instead and never ends here).
void TextView::touchesEnded(const Touch& touch)
{
    if (!editable_) {
        ScrollView::touchesEnded(touch);
        return;
    }
    if (!isFirstResponder() && !becomeFirstResponder())
        return;
    placeCaret(caretIndexAt(touch.locationIn(this)));
}

std::vector<TextLayoutLine> TextView::shownLines() const
{
    const AttributedString shown = shownText();
    if (shown.empty())
        return {};
    TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.alignment = alignment_;
    const double width = std::max(0.0, bounds().width() - textInset_.left - textInset_.right - 10);
    return TextLayout(shown, base).frame(Rect(textInset_.left + 5, textInset_.top, width, TextLayout::kUnbounded));
}

Rect TextView::caretRect(size_t index) const
{
    const double ascent = TextLayout::ascender(font_);
    const double height = ascent - TextLayout::descender(font_);
    const std::vector<TextLayoutLine> lines = shownLines();
    const std::u16string units = Utf16::toUtf16(text_);
    index = std::min(index, units.size());
    double left = textInset_.left + 5;
    if (lines.empty())
        return Rect(left, textInset_.top, 2, height);
    for (const auto& line : lines) {
        const size_t end = line.range.location + line.range.length;
        const bool endsWithBreak = end > line.range.location && units[end - 1] == u'\n';
        if (index < end || (index == end && !endsWithBreak))
            return Rect(line.origin.x + line.offsetForIndex(index), line.origin.y - ascent, 2, height);
    }
    // After a closing line break: the start of the empty line below.
    const TextLayoutLine& last = lines.back();
    const double below = last.origin.y + std::max(last.descent, -TextLayout::descender(font_));
    return Rect(left, below, 2, height);
}

size_t TextView::caretIndexAt(Point point) const
{
    const std::vector<TextLayoutLine> lines = shownLines();
    if (lines.empty())
        return 0;
    const std::u16string units = Utf16::toUtf16(text_);
    // The line whose band holds the point (the first above it, the last below it).
    const TextLayoutLine* line = &lines.front();
    for (const auto& candidate : lines)
        if (point.y >= candidate.origin.y - candidate.ascent)
            line = &candidate;
    if (line == &lines.back() && !units.empty() && units.back() == u'\n'
        && point.y > line->origin.y + line->descent)
        return units.size(); // the empty line after a closing line break
    size_t end = line->range.location + line->range.length;
    if (end > line->range.location && units[end - 1] == u'\n')
        --end; // not past the line's own break
    size_t best = line->range.location;
    double distance = std::abs(point.x - line->origin.x - line->offsetForIndex(best));
    for (size_t i = line->range.location + 1; i <= end; ++i) {
        const double d = std::abs(point.x - line->origin.x - line->offsetForIndex(i));
        if (d < distance) {
            best = i;
            distance = d;
        }
    }
    // Never between the halves of a surrogate pair.
    if (best > 0 && best < units.size() && units[best] >= 0xDC00 && units[best] <= 0xDFFF)
        --best;
    return best;
}

size_t TextView::nextCharacterEnd(size_t index) const
{
    const std::u16string units = Utf16::toUtf16(text_);
    if (index >= units.size())
        return units.size();
    const bool pair = units[index] >= 0xD800 && units[index] <= 0xDBFF && index + 1 < units.size();
    return index + (pair ? 2 : 1);
}

bool TextView::moveCaret(CaretMove move)
{
    if (!editing_)
        return false;
    const size_t from = selection_.location;
    size_t to = from;
    switch (move) {
    case CaretMove::Left:
        to = selection_.length > 0 ? from : previousCharacterStart(from);
        break;
    case CaretMove::Right:
        to = selection_.length > 0 ? from + selection_.length : nextCharacterEnd(from);
        break;
    case CaretMove::Up:
    case CaretMove::Down: {
        // The same x on the line above or below; past the first line the start, past the last the end.
        const Rect caret = caretRect(from);
        const double step = caret.height();
        const double y = move == CaretMove::Up ? caret.y() - step / 2 : caret.maxY() + step / 2;
        if (move == CaretMove::Up && y < textInset_.top)
            to = 0;
        else if (move == CaretMove::Down && caretRect(length()).maxY() <= caret.maxY() + 0.5)
            to = length();
        else
            to = caretIndexAt({caret.x(), y});
        break;
    }
    case CaretMove::LineStart:
    case CaretMove::LineEnd: {
        const Rect caret = caretRect(from);
        const double y = caret.y() + caret.height() / 2;
        to = caretIndexAt({move == CaretMove::LineStart ? -1e9 : 1e9, y});
        break;
    }
    }
    placeCaret(to);
    return true;
}

void TextView::placeCaret(size_t index)
{
    setSelectedRange({index, 0});
    scrollCaretIntoView();
    setNeedsDisplay();
}

void TextView::scrollCaretIntoView()
{
    const Rect caret = caretRect();
    const double height = bounds().height();
    const double most = std::max(0.0, contentSize().height - height);
    double y = contentOffset().y;
    if (caret.maxY() + textInset_.bottom > y + height)
        y = caret.maxY() + textInset_.bottom - height;
    if (caret.y() - textInset_.top < y)
        y = caret.y() - textInset_.top;
    y = std::clamp(y, 0.0, most);
    if (y != contentOffset().y)
        setContentOffset({contentOffset().x, y});
}

void TextView::insertAtCaret(const std::string& text)
{
    replaceRange(selection_, text);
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
    // After the delegate sized the view to the text (an input bar grows up to its limit).
    if (editing_)
        scrollCaretIntoView();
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
