#include "platform/ui/TextView.h"

#include "platform/render/Framesetter.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"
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
    // The keys went down, or type elsewhere: the whole box shows again.
    setCoveredFoot(0);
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

TextLayoutLine TextView::LineBlock::line(size_t i) const
{
    TextLayoutLine line = raw(i);
    line.origin.x += dx;
    line.origin.y += dy;
    const auto moved = [this](size_t index) { return size_t(std::ptrdiff_t(index) + shift); };
    line.range.location = moved(line.range.location);
    for (TextLayoutRun& run : line.runs)
        run.range.location = moved(run.range.location);
    for (TextLayoutLine::Cluster& cluster : line.clusters)
        cluster.characters.location = moved(cluster.characters.location);
    return line;
}

TextView::LineBlock TextView::LineBlock::part(size_t from, size_t n) const
{
    LineBlock block = *this;
    block.first += from;
    block.count = n;
    return block;
}

std::pair<const TextView::LineBlock*, size_t> TextView::ShownLayout::locate(size_t i) const
{
    const size_t block
        = size_t(std::upper_bound(firstLines.begin(), firstLines.end(), i) - firstLines.begin()) - 1;
    return {&blocks[block], i - firstLines[block]};
}

TextLayoutLine TextView::ShownLayout::line(size_t i) const
{
    const auto [block, at] = locate(i);
    return block->line(at);
}

size_t TextView::ShownLayout::start(size_t i) const
{
    const auto [block, at] = locate(i);
    return block->start(at);
}

size_t TextView::ShownLayout::end(size_t i) const
{
    const auto [block, at] = locate(i);
    return block->start(at) + block->raw(at).range.length;
}

double TextView::ShownLayout::top(size_t i) const
{
    const auto [block, at] = locate(i);
    return block->top(at);
}

void TextView::measureParagraph(ParagraphLayout& layout)
{
    layout.lineCount = 0;
    for (const LineBlock& block : layout.blocks)
        layout.lineCount += block.count;
    // Alone, a paragraph that ends in a line break has an empty line after it
    // that the text as a whole does not: it ends at its break's line.
    layout.keptLines = layout.lineCount;
    layout.height = 0;
    for (auto block = layout.blocks.rbegin(); block != layout.blocks.rend(); ++block) {
        size_t kept = block->count;
        while (kept > 0 && layout.keptLines > 1 && block->start(kept - 1) >= layout.units.size()) {
            --kept;
            --layout.keptLines;
        }
        if (kept > 0) {
            layout.height = block->bottom(kept - 1);
            return;
        }
    }
}

std::shared_ptr<const TextView::FrameLines> TextView::frameLines(
    const std::u16string& units, size_t from, size_t to, double width) const
{
    TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.alignment = alignment_;
    const AttributedString text(Utf16::fromUtf16(std::u16string_view(units).substr(from, to - from)));
    const Framesetter setter(TextLayout::engineText(text, base));
    auto frame = std::make_shared<TextFrame>(setter.createFrame({}, {0, 0, width, TextLayout::kUnbounded}));
    auto lines = std::make_shared<FrameLines>();
    lines->lines = TextLayout::linesOf(*frame, {0, 0});
    lines->frame = std::move(frame);
    return lines;
}

std::shared_ptr<const TextView::ParagraphLayout> TextView::layOutParagraph(
    const AttributedString& paragraph, double width) const
{
    auto layout = std::make_shared<ParagraphLayout>();
    layout->width = width;
    layout->units = Utf16::toUtf16(paragraph.string());
    TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.alignment = alignment_;
    const Framesetter setter(TextLayout::engineText(paragraph, base));
    auto lines = std::make_shared<FrameLines>();
    lines->frame = std::make_shared<TextFrame>(setter.createFrame({}, {0, 0, width, TextLayout::kUnbounded}));
    lines->lines = TextLayout::linesOf(*lines->frame, {0, 0});
    const size_t count = lines->lines.size();
    if (count > 0)
        layout->blocks.push_back({std::move(lines), 0, count, 0, 0, 0});
    measureParagraph(*layout);
    return layout;
}

namespace {

// A window laid out alone ends where its text is cut: its last line may hold
// less than the text's line there, and the one before may yet give a character
// to it. Lines before those two are the text's.
constexpr size_t kUnsureLinesAtCut = 2;
// Where a window laid out again first ends, past the edit: a few lines' worth.
constexpr size_t kWindowPastEdit = 160;
constexpr size_t kLongestWindow = 1024;

bool isTrailSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::shared_ptr<const TextView::ParagraphLayout> TextView::layOutAgain(
    const ParagraphLayout& before, std::u16string units, double width) const
{
    const std::u16string& was = before.units;
    // What changed: from `changed` to `oldEnd` before, to `newEnd` now.
    const size_t shorter = std::min(was.size(), units.size());
    const size_t changed = size_t(
        std::mismatch(was.begin(), was.begin() + std::ptrdiff_t(shorter), units.begin()).first - was.begin());
    size_t same = 0;
    while (same < shorter - changed && was[was.size() - 1 - same] == units[units.size() - 1 - same])
        ++same;
    const size_t newEnd = units.size() - same;
    const std::ptrdiff_t moved = std::ptrdiff_t(units.size()) - std::ptrdiff_t(was.size());

    // The lines before: where each starts, and in which block.
    struct OldLine {
        size_t start;
        size_t block;
        size_t index;
    };
    std::vector<OldLine> old;
    for (size_t b = 0; b < before.blocks.size(); ++b)
        for (size_t i = 0; i < before.blocks[b].count; ++i)
            old.push_back({before.blocks[b].start(i), b, i});
    const auto lineAt = [&](size_t index) {
        return size_t(std::upper_bound(old.begin(), old.end(), index, [](size_t at, const OldLine& line) {
            return at < line.start;
        }) - old.begin());
    };
    // Lines up to `to` of the lines before, unchanged or moved.
    auto layout = std::make_shared<ParagraphLayout>();
    layout->width = width;
    const auto keepOld = [&](size_t from, size_t to, double down, std::ptrdiff_t along) {
        while (from < to) {
            const OldLine& line = old[from];
            const LineBlock& block = before.blocks[line.block];
            const size_t n = std::min(to - from, block.count - line.index);
            LineBlock part = block.part(line.index, n);
            part.dy += down;
            part.shift += along;
            layout->blocks.push_back(part);
            from += n;
        }
    };
    // An edit can pull a word back onto the line above, or (at a line's start)
    // the one above that: laid out again from two lines before the edit.
    const size_t editLine = std::max<size_t>(lineAt(changed), 1) - 1;
    size_t line = editLine >= 2 ? editLine - 2 : 0;
    keepOld(0, line, 0, 0);
    // Blocks are placed by baselines: a window's first line is the line it
    // starts at in the layout it continues.
    const auto baselineOf = [&](size_t at) {
        const LineBlock& block = before.blocks[old[at].block];
        return block.dy + block.raw(old[at].index).origin.y;
    };
    size_t from = line < old.size() ? old[line].start : 0;
    std::optional<double> baseline;
    if (line < old.size())
        baseline = baselineOf(line);
    size_t window = newEnd - from + kWindowPastEdit;
    while (from < units.size()) {
        size_t to = std::min(units.size(), from + window);
        if (to < units.size() && isTrailSurrogate(units[to]))
            --to;
        auto frame = frameLines(units, from, to, width);
        const std::vector<TextLayoutLine>& lines = frame->lines;
        if (lines.empty() || (to < units.size() && lines.size() <= kUnsureLinesAtCut)) {
            window *= 2;
            continue;
        }
        const double dy = baseline ? *baseline - lines.front().origin.y : 0;
        const size_t sure = to < units.size() ? lines.size() - kUnsureLinesAtCut : lines.size();
        for (size_t i = 0; i < sure; ++i) {
            const size_t start = from + lines[i].range.location;
            if (start < newEnd)
                continue;
            // A line starts where one did before the edit: from there on the
            // text is as it was, and so are its lines.
            const size_t was = size_t(std::ptrdiff_t(start) - moved);
            const size_t match = lineAt(was);
            if (match == 0 || old[match - 1].start != was)
                continue;
            if (i > 0)
                layout->blocks.push_back({frame, 0, i, 0, dy, std::ptrdiff_t(from)});
            keepOld(match - 1, old.size(), dy + lines[i].origin.y - baselineOf(match - 1), moved);
            layout->units = std::move(units);
            measureParagraph(*layout);
            return layout;
        }
        layout->blocks.push_back({frame, 0, sure, 0, dy, std::ptrdiff_t(from)});
        if (sure == lines.size())
            break;
        baseline = dy + lines[sure].origin.y;
        from += lines[sure].range.location;
        window = std::min(window * 2, kLongestWindow);
    }
    layout->units = std::move(units);
    measureParagraph(*layout);
    return layout;
}

const TextView::ParagraphLayout* TextView::likeParagraph(std::string_view content, double width) const
{
    if (content.size() < kLongParagraph || longParagraphs_.empty())
        return nullptr;
    const std::u16string units = Utf16::toUtf16(content);
    const ParagraphLayout* best = nullptr;
    size_t bestSame = 0;
    for (const auto& layout : longParagraphs_) {
        const std::u16string& was = layout->units;
        if (layout->width != width)
            continue;
        const size_t shorter = std::min(was.size(), units.size());
        size_t same
            = size_t(std::mismatch(was.begin(), was.begin() + std::ptrdiff_t(shorter), units.begin()).first
                - was.begin());
        for (size_t back = 0; same < shorter && was[was.size() - 1 - back] == units[units.size() - 1 - back];
             ++back)
            ++same;
        if (same > bestSame) {
            best = layout.get();
            bestSame = same;
        }
    }
    // Laid out again from one that shares most of it, or else anew.
    return bestSame * 2 >= units.size() ? best : nullptr;
}

std::vector<TextView::PlacedParagraph> TextView::layOutParagraphs(
    const AttributedString& text, double width) const
{
    std::vector<PlacedParagraph> placed;
    ParagraphCache used;
    std::vector<std::shared_ptr<const ParagraphLayout>> longOnes;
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
            else if (const ParagraphLayout* like = whole ? nullptr : likeParagraph(content, width))
                layout = layOutAgain(*like, Utf16::toUtf16(content), width);
            else
                layout = layOutParagraph(paragraph, width);
            if (!whole && layout->units.size() >= kLongParagraph)
                longOnes.push_back(layout);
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
    longParagraphs_ = std::move(longOnes);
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
        const auto paragraphs = layOutParagraphs(shown, width);
        for (const PlacedParagraph& paragraph : paragraphs) {
            const bool last = &paragraph == &paragraphs.back();
            size_t lines = last ? paragraph.layout->lineCount : paragraph.layout->keptLines;
            for (LineBlock block : paragraph.layout->blocks) {
                if (lines == 0)
                    break;
                block.count = std::min(block.count, lines);
                lines -= block.count;
                block.dx += textInset_.left + 5;
                block.dy += textInset_.top + paragraph.top;
                block.shift += std::ptrdiff_t(paragraph.start);
                layout->firstLines.push_back(layout->lineCount);
                layout->lineCount += block.count;
                layout->blocks.push_back(std::move(block));
            }
        }
    }
    layout_ = std::move(layout);
    return *layout_;
}

std::vector<TextView::DrawnLines> TextView::linesIn(double top, double bottom) const
{
    std::vector<DrawnLines> drawn;
    for (const LineBlock& block : shownLayout().blocks) {
        if (block.count == 0 || block.top(0) > bottom || block.bottom(block.count - 1) < top)
            continue;
        drawn.push_back({block.source->frame, {block.dx, block.dy}, block.shift, block.first, block.count});
    }
    return drawn;
}

namespace {

bool endsWithLineBreak(size_t start, size_t end, const std::u16string& units)
{
    return end > start && end <= units.size() && units[end - 1] == u'\n';
}

} // namespace

std::optional<size_t> TextView::lineOfCaret(size_t index, CaretAffinity affinity) const
{
    const ShownLayout& layout = shownLayout();
    // Lines are in text order: the first that ends at or past the index.
    size_t low = 0;
    size_t high = layout.lineCount;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (layout.end(mid) < index)
            low = mid + 1;
        else
            high = mid;
    }
    for (size_t i = low; i < layout.lineCount; ++i) {
        const size_t end = layout.end(i);
        if (index < end)
            return i;
        if (index != end)
            continue;
        if (endsWithLineBreak(layout.start(i), end, layout.units))
            continue; // after a line break: the next line's start
        // Where a wrapped line ends the next one starts: downstream shows there.
        if (affinity == CaretAffinity::Upstream || i + 1 == layout.lineCount || layout.start(i + 1) != end)
            return i;
    }
    return std::nullopt;
}

Rect TextView::caretRect(size_t index, CaretAffinity affinity) const
{
    const double ascent = TextLayout::ascender(font_);
    const double height = ascent - TextLayout::descender(font_);
    const ShownLayout& layout = shownLayout();
    index = std::min(index, layout.units.size());
    const double left = textInset_.left + 5;
    if (layout.lineCount == 0)
        return Rect(left, textInset_.top, 2, height);
    if (const auto at = lineOfCaret(index, affinity)) {
        const TextLayoutLine line = layout.line(*at);
        return Rect(line.origin.x + line.offsetForIndex(index), line.origin.y - ascent, 2, height);
    }
    // After a closing line break: the start of the empty line below.
    const TextLayoutLine last = layout.line(layout.lineCount - 1);
    const double below = last.origin.y + std::max(last.descent, -TextLayout::descender(font_));
    return Rect(left, below, 2, height);
}

TextView::CaretPosition TextView::caretPositionAt(Point point) const
{
    const ShownLayout& layout = shownLayout();
    const std::u16string& units = layout.units;
    if (layout.lineCount == 0)
        return {};
    // The line whose band holds the point (the first above it, the last below it).
    size_t low = 0;
    size_t high = layout.lineCount;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (point.y < layout.top(mid))
            high = mid;
        else
            low = mid + 1;
    }
    const size_t at = low == 0 ? 0 : low - 1;
    const bool lastLine = at + 1 == layout.lineCount;
    const TextLayoutLine line = layout.line(at);
    if (lastLine && !units.empty() && units.back() == u'\n' && point.y > line.origin.y + line.descent)
        return {units.size(), CaretAffinity::Downstream}; // the empty line after a closing line break
    size_t end = line.range.location + line.range.length;
    if (endsWithLineBreak(line.range.location, end, units))
        --end; // not past the line's own break
    // The nearest place between two characters as the eye sees them; of places
    // drawn at one x (around blanks hanging at a wrap) the later.
    size_t best = line.range.location;
    double distance = std::abs(point.x - line.origin.x - line.offsetForIndex(best));
    for (size_t i = TextClusters::after(units, best); i <= end && i > best;) {
        const double d = std::abs(point.x - line.origin.x - line.offsetForIndex(i));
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
    const bool wrapEnd = best == line.range.location + line.range.length && !lastLine;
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
        const auto at = lineOfCaret(from, affinity_);
        if (!at)
            break; // on the empty line after a closing line break
        const ShownLayout& layout = shownLayout();
        if (move == CaretMove::LineStart) {
            to.index = layout.start(*at);
        } else {
            to.index = layout.end(*at);
            if (endsWithLineBreak(layout.start(*at), to.index, layout.units))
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

double TextView::uncoveredHeight()
{
    const double height = bounds().height();
    // Only while the keyboard types here: the cover's top in this view's bounds.
    double covered = 0;
    if (const double top = Keyboard::sharedKeyboard().coverTop(*this); std::isfinite(top)) {
        const double shown = convertPointFromView(Point{0, top}, nullptr).y - bounds().y();
        // A box wholly under the cover is for the views around it to bring out.
        if (shown > 0)
            covered = std::clamp(height - shown, 0.0, height);
    }
    setCoveredFoot(covered);
    return height - covered;
}

void TextView::keyboardDidCover()
{
    if (editing_)
        scrollCaretIntoView();
}

std::optional<Rect> TextView::caretRectInWindow() const
{
    if (!window())
        return std::nullopt;
    return convertRectToView(caretRect(), nullptr);
}

void TextView::scrollCaretIntoView()
{
    const Rect caret = caretRect();
    // A box taller than the room above the keys keeps the caret's line in that room.
    const double height = uncoveredHeight();
    const double most = std::max(0.0, contentSize().height + coveredFoot() - bounds().height());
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
