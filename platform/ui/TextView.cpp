#include "platform/ui/TextView.h"

#include "platform/render/Framesetter.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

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
    affinity_ = CaretAffinity::Downstream;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    font_ = font;
    forgetParagraphs();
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
    const std::u16string& units = shownLayout().units;
    const size_t end = range.length > 0 ? TextClusters::endAtOrAfter(units, range.end()) : 0;
    range.location = TextClusters::startAtOrBefore(units, range.location);
    range.length = std::max(end, range.location) - range.location;
    selection_ = range;
    affinity_ = CaretAffinity::Downstream;
    if (auto d = delegate_.lock())
        d->textViewDidChangeSelection(*this);
}

void TextView::updateContentSize()
{
    forgetLayout();
    double w = bounds().width();
    measuredWidth_ = w;
    double textWidth = std::max(0.0, w - textInset_.left - textInset_.right - 10);
    // Every text view is at least one line high, like an empty one on the platform.
    std::string measured = text_.empty() ? std::string(" ") : text_;
    if (!measured.empty() && measured.back() == '\n')
        measured += ' ';
    // Measured as the plain text wraps (a width of 0 does not wrap), on the
    // paragraphs the shown layout keeps: a key lays out only its paragraph.
    const auto paragraphs
        = layOutParagraphs(AttributedString(measured), textWidth > 0 ? textWidth : TextLayout::kUnbounded);
    double height = 0;
    if (!paragraphs.empty())
        height = std::ceil(paragraphs.back().top + paragraphs.back().layout->height - 1e-9);
    setContentSize({w, height + textInset_.top + textInset_.bottom});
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
    placeCaret(caretPositionAt(touch.locationIn(this)));
}

namespace {

// Right-to-left text leaves its direction to the neutral paragraphs after it:
// such a text is laid out whole.
bool hasRightToLeft(const std::u16string& units)
{
    return std::any_of(units.begin(), units.end(), [](char16_t u) {
        return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
    });
}

// Nothing of its own: laid out by the view's font, colour and alignment only.
bool isPlain(const TextAttributes& a)
{
    return !a.font && !a.color && !a.backgroundColor && !a.shadowColor && a.shadowOffset == Size()
        && !a.underline && a.link.empty() && !a.attachment && a.attachmentSize == Size() && !a.inlineBox
        && !a.alignment && a.lineSpacing == 0;
}

// The part of `text` from UTF-16 index `start`, `length` long (its bytes from
// `from` to `to`), with the attributes of the runs over it.
AttributedString paragraphOf(
    const AttributedString& text, size_t from, size_t to, size_t start, size_t length)
{
    AttributedString paragraph(text.string().substr(from, to - from));
    for (const AttributedString::Run& run : text.runs()) {
        const size_t runEnd = run.range.location + run.range.length;
        const size_t a = std::max(run.range.location, start);
        const size_t b = std::min(runEnd, start + length);
        if (a < b)
            paragraph.addAttributes({a - start, b - a}, run.attributes);
    }
    return paragraph;
}

} // namespace

std::shared_ptr<const TextView::ParagraphLayout> TextView::layOutParagraph(
    const AttributedString& paragraph, double width) const
{
    auto layout = std::make_shared<ParagraphLayout>();
    TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.alignment = alignment_;
    const Framesetter setter(TextLayout::engineText(paragraph, base));
    auto frame = std::make_shared<TextFrame>(setter.createFrame({}, {0, 0, width, TextLayout::kUnbounded}));
    layout->lines = TextLayout::linesOf(*frame, {0, 0});
    // Alone, a paragraph that ends in a line break has an empty line after it
    // that the text as a whole does not: it ends at its break's line.
    const size_t length = paragraph.length();
    layout->keptLines = layout->lines.size();
    while (layout->keptLines > 1 && layout->lines[layout->keptLines - 1].range.location >= length)
        --layout->keptLines;
    if (layout->keptLines > 0) {
        const TextLayoutLine& last = layout->lines[layout->keptLines - 1];
        layout->height = last.origin.y + last.descent;
    }
    layout->frame = std::move(frame);
    return layout;
}

std::vector<TextView::PlacedParagraph> TextView::layOutParagraphs(
    const AttributedString& text, double width) const
{
    std::vector<PlacedParagraph> placed;
    ParagraphCache used;
    const std::string& bytes = text.string();
    const bool whole = hasRightToLeft(Utf16::toUtf16(bytes));
    const std::string widthKey = std::to_string(width) + '|';
    double top = 0;
    size_t start = 0;
    for (size_t from = 0; from < bytes.size();) {
        size_t to = whole ? std::string::npos : bytes.find('\n', from);
        to = to == std::string::npos ? bytes.size() : to + 1;
        const std::string_view content(bytes.data() + from, to - from);
        const size_t length = Utf16::length(std::string(content));
        const AttributedString paragraph = paragraphOf(text, from, to, start, length);
        std::shared_ptr<const ParagraphLayout> layout;
        const auto& runs = paragraph.runs();
        if (std::all_of(runs.begin(), runs.end(), [](const auto& run) { return isPlain(run.attributes); })) {
            std::string key = widthKey;
            key += content;
            if (auto again = used.find(key); again != used.end())
                layout = again->second;
            else if (auto kept = paragraphCache_.find(key); kept != paragraphCache_.end())
                layout = kept->second;
            else
                layout = layOutParagraph(paragraph, width);
            used.emplace(std::move(key), layout);
        } else {
            layout = layOutParagraph(paragraph, width);
        }
        placed.push_back({layout, top, start});
        top += layout->height;
        start += length;
        from = to;
    }
    if (paragraphCache_.size() > 4 * used.size() + 64)
        paragraphCache_ = std::move(used);
    else
        paragraphCache_.merge(used);
    return placed;
}

const TextView::ShownLayout& TextView::shownLayout() const
{
    const double width = std::max(0.0, bounds().width() - textInset_.left - textInset_.right - 10);
    if (layout_ && layout_->width == width)
        return *layout_;
    auto layout = std::make_shared<ShownLayout>();
    layout->width = width;
    layout->units = Utf16::toUtf16(text_);
    const AttributedString shown = shownText();
    if (!shown.empty()) {
        layout->paragraphs = layOutParagraphs(shown, width);
        const Point at{textInset_.left + 5, textInset_.top};
        for (const PlacedParagraph& paragraph : layout->paragraphs) {
            const bool last = &paragraph == &layout->paragraphs.back();
            const auto& lines = paragraph.layout->lines;
            for (TextLayoutLine line :
                std::span(lines).first(last ? lines.size() : paragraph.layout->keptLines)) {
                line.origin.x += at.x;
                line.origin.y += at.y + paragraph.top;
                line.range.location += paragraph.start;
                for (TextLayoutRun& run : line.runs)
                    run.range.location += paragraph.start;
                for (TextLayoutLine::Cluster& cluster : line.clusters)
                    cluster.characters.location += paragraph.start;
                layout->lines.push_back(std::move(line));
            }
        }
    }
    layout_ = std::move(layout);
    return *layout_;
}

std::vector<TextView::DrawnParagraph> TextView::paragraphsIn(double top, double bottom) const
{
    std::vector<DrawnParagraph> drawn;
    const ShownLayout& layout = shownLayout();
    for (const PlacedParagraph& paragraph : layout.paragraphs) {
        const double y = textInset_.top + paragraph.top;
        if (y > bottom || y + paragraph.layout->height < top)
            continue;
        const bool last = &paragraph == &layout.paragraphs.back();
        drawn.push_back({paragraph.layout->frame, {textInset_.left + 5, y}, paragraph.start,
            last ? paragraph.layout->lines.size() : paragraph.layout->keptLines});
    }
    return drawn;
}

namespace {

bool endsWithLineBreak(const TextLayoutLine& line, const std::u16string& units)
{
    const size_t end = line.range.location + line.range.length;
    return end > line.range.location && end <= units.size() && units[end - 1] == u'\n';
}

} // namespace

const TextLayoutLine* TextView::lineOfCaret(size_t index, CaretAffinity affinity) const
{
    const ShownLayout& layout = shownLayout();
    const std::vector<TextLayoutLine>& lines = layout.lines;
    // Lines are in text order: the first that ends at or past the index.
    auto it = std::lower_bound(lines.begin(), lines.end(), index,
        [](const TextLayoutLine& line, size_t at) { return line.range.location + line.range.length < at; });
    for (; it != lines.end(); ++it) {
        const size_t end = it->range.location + it->range.length;
        if (index < end)
            return &*it;
        if (index != end)
            continue;
        if (endsWithLineBreak(*it, layout.units))
            continue; // after a line break: the next line's start
        // Where a wrapped line ends the next one starts: downstream shows there.
        if (affinity == CaretAffinity::Upstream || it + 1 == lines.end() || it[1].range.location != end)
            return &*it;
    }
    return nullptr;
}

Rect TextView::caretRect(size_t index, CaretAffinity affinity) const
{
    const double ascent = TextLayout::ascender(font_);
    const double height = ascent - TextLayout::descender(font_);
    const ShownLayout& layout = shownLayout();
    index = std::min(index, layout.units.size());
    const double left = textInset_.left + 5;
    if (layout.lines.empty())
        return Rect(left, textInset_.top, 2, height);
    if (const TextLayoutLine* line = lineOfCaret(index, affinity))
        return Rect(line->origin.x + line->offsetForIndex(index), line->origin.y - ascent, 2, height);
    // After a closing line break: the start of the empty line below.
    const TextLayoutLine& last = layout.lines.back();
    const double below = last.origin.y + std::max(last.descent, -TextLayout::descender(font_));
    return Rect(left, below, 2, height);
}

TextView::CaretPosition TextView::caretPositionAt(Point point) const
{
    const ShownLayout& layout = shownLayout();
    const std::vector<TextLayoutLine>& lines = layout.lines;
    const std::u16string& units = layout.units;
    if (lines.empty())
        return {};
    // The line whose band holds the point (the first above it, the last below it).
    auto below = std::upper_bound(lines.begin(), lines.end(), point.y,
        [](double y, const TextLayoutLine& line) { return y < line.origin.y - line.ascent; });
    const TextLayoutLine* line = below == lines.begin() ? &lines.front() : &*(below - 1);
    if (line == &lines.back() && !units.empty() && units.back() == u'\n'
        && point.y > line->origin.y + line->descent)
        return {units.size(), CaretAffinity::Downstream}; // the empty line after a closing line break
    size_t end = line->range.location + line->range.length;
    if (endsWithLineBreak(*line, units))
        --end; // not past the line's own break
    // The nearest place between two characters as the eye sees them; of places
    // drawn at one x (around blanks hanging at a wrap) the later.
    size_t best = line->range.location;
    double distance = std::abs(point.x - line->origin.x - line->offsetForIndex(best));
    for (size_t i = TextClusters::after(units, best); i <= end && i > best;) {
        const double d = std::abs(point.x - line->origin.x - line->offsetForIndex(i));
        if (d <= distance) {
            best = i;
            distance = d;
        }
        const size_t next = TextClusters::after(units, i);
        if (next == i)
            break;
        i = next;
    }
    // A line's end shows on that line; where a wrapped line ends the next starts too.
    const bool wrapEnd = best == line->range.location + line->range.length && line != &lines.back();
    return {best, wrapEnd ? CaretAffinity::Upstream : CaretAffinity::Downstream};
}

size_t TextView::nextCharacterEnd(size_t index) const
{
    return TextClusters::after(shownLayout().units, index);
}

size_t TextView::previousCharacterStart(size_t index) const
{
    return TextClusters::before(shownLayout().units, index);
}

bool TextView::moveCaret(CaretMove move)
{
    if (!editing_)
        return false;
    const size_t from = selection_.location;
    CaretPosition to{from, CaretAffinity::Downstream};
    switch (move) {
    case CaretMove::Left:
        to.index = selection_.length > 0 ? from : previousCharacterStart(from);
        break;
    case CaretMove::Right:
        to.index = selection_.length > 0 ? from + selection_.length : nextCharacterEnd(from);
        break;
    case CaretMove::Up:
    case CaretMove::Down: {
        // The same x on the line above or below; past the first line the start, past the last the end.
        const Rect caret = caretRect(from, affinity_);
        const double step = caret.height();
        const double y = move == CaretMove::Up ? caret.y() - step / 2 : caret.maxY() + step / 2;
        if (move == CaretMove::Up && y < textInset_.top)
            to.index = 0;
        else if (move == CaretMove::Down && caretRect(length()).maxY() <= caret.maxY() + 0.5)
            to.index = length();
        else
            to = caretPositionAt({caret.x(), y});
        break;
    }
    case CaretMove::LineStart:
    case CaretMove::LineEnd: {
        // The ends of the line in the text's order, whichever side the line is read from.
        const TextLayoutLine* line = lineOfCaret(from, affinity_);
        if (!line)
            break; // on the empty line after a closing line break
        if (move == CaretMove::LineStart) {
            to.index = line->range.location;
        } else {
            to.index = line->range.location + line->range.length;
            if (endsWithLineBreak(*line, shownLayout().units))
                --to.index;
            else
                to.affinity = CaretAffinity::Upstream;
        }
        break;
    }
    }
    placeCaret(to);
    return true;
}

void TextView::placeCaret(CaretPosition position)
{
    setSelectedRange({position.index, 0});
    affinity_ = position.affinity;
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

void TextView::insertText(const std::string& text)
{
    if (!editing_)
        return;
    auto keep = weak_from_this().lock();
    if (!askChange(selection_, text))
        return;
    replaceRange(selection_, text);
}

Utf16Range TextView::rangeToDelete() const
{
    if (selection_.length > 0 || selection_.location == 0)
        return selection_;
    const size_t start = previousCharacterStart(selection_.location);
    return {start, selection_.location - start};
}

void TextView::deleteAtCaret()
{
    const Utf16Range range = rangeToDelete();
    if (range.length > 0)
        replaceRange(range, "");
}

void TextView::deleteBackward()
{
    if (!editing_)
        return;
    const Utf16Range range = rangeToDelete();
    if (range.length == 0)
        return;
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
