#include "widgets/GlintTextView.h"

#include "widgets/GlintTextEmojiRun.h"
#include "widgets/GlintTextImageRun.h"
#include "widgets/GlintTextTokenRun.h"
#include "widgets/GlintTextURLRun.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace hs {

namespace {

// How many of the line's units (`units`) are drawn within `width`, up to
// where a character ends (a grapheme cluster: a letter with its marks, a
// chain of joined emoji); the first character at least, however wide. A line
// of less cut a surrogate pair or a family of emoji in two, and each cut
// inside a character laid the rest of the text out again: a chain of 2,000
// units of joined emoji, whose glyphs each stand apart, took seconds.
size_t glintCharactersWithin(const platform::TextLayoutLine& line, double width, std::u16string_view units)
{
    std::vector<platform::TextLayoutLine::Cluster> byText = line.clusters;
    std::sort(byText.begin(), byText.end(),
        [](const auto& a, const auto& b) { return a.characters.location < b.characters.location; });
    size_t within = 0;
    for (const auto& cluster : byText) {
        if (cluster.x + cluster.width > width + 1e-6)
            break;
        within = cluster.characters.location + cluster.characters.length - line.range.location;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> characters(
        ubrk_open(
            UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), &status),
        &ubrk_close);
    if (U_FAILURE(status))
        return std::max<size_t>(within, 1);
    int32_t end = within == 0 ? 0 : ubrk_preceding(characters.get(), int32_t(within) + 1);
    if (end == UBRK_DONE || end <= 0)
        end = ubrk_following(characters.get(), 0);
    return end == UBRK_DONE ? units.size() : size_t(end);
}

// The analysed text as laid out: each picture's blank as the object
// replacement character. A blank hangs past the line's edge where the line
// wraps, and so did the picture drawn over it (an emoticon at a line's end
// reached past the view); a picture takes its room as a character does.
std::string glintLaidOutText(
    const std::string& analysed, const std::vector<std::shared_ptr<GlintTextBaseRun>>& runs)
{
    std::u16string units;
    for (const auto& run : runs) {
        if (!dynamic_cast<const GlintTextImageRun*>(run.get()))
            continue;
        if (units.empty())
            units = platform::Utf16::toUtf16(analysed);
        const platform::TextRange range = run->range();
        for (size_t at = range.location; at < range.location + range.length && at < units.size(); ++at)
            if (units[at] == u' ')
                units[at] = u'\uFFFC';
    }
    return units.empty() ? analysed : platform::Utf16::fromUtf16(units);
}

// The left and right ends (from the line's origin) of what the line draws of `range`.
std::optional<std::pair<double, double>> glintSpanOf(
    const platform::TextLayoutLine& line, platform::TextRange range)
{
    std::optional<std::pair<double, double>> span;
    for (const auto& cluster : line.clusters) {
        const size_t at = cluster.characters.location;
        if (at < range.location || at >= range.location + range.length)
            continue;
        if (!span)
            span.emplace(cluster.x, cluster.x + cluster.width);
        span->first = std::min(span->first, cluster.x);
        span->second = std::max(span->second, cluster.x + cluster.width);
    }
    return span;
}

} // namespace

GlintTextView::GlintTextView() = default;

GlintTextView::GlintTextView(const platform::Rect& frame) : TextLinesView(frame) { }

void GlintTextView::setLaysOutBelowBounds(bool on)
{
    laysOutBelowBounds_ = on;
    setNeedsDisplay();
}

void GlintTextView::setText(const std::string& text)
{
    text_ = ShownText::cut(text, maxShownLength_);
    setNeedsDisplay();
}

void GlintTextView::setFont(const platform::Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

void GlintTextView::setTextColor(const platform::Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void GlintTextView::setLineSpacing(float spacing)
{
    lineSpacing_ = spacing;
    setNeedsDisplay();
}

void GlintTextView::setDetectsMentionsAndTopics(bool on)
{
    if (detectsTokens_ == on)
        return;
    detectsTokens_ = on;
    setNeedsDisplay();
}

std::string GlintTextView::analyzeText(const std::string& text)
{
    runs_.clear();
    runRects_.clear();
    const std::string withoutEmoji = GlintTextEmojiRun::analyzeText(text, runs_);
    std::string result = GlintTextURLRun::analyzeText(withoutEmoji, runs_);
    if (detectsTokens_)
        result = GlintTextTokenRun::analyzeText(result, runs_);
    for (auto& run : runs_)
        run->setOriginalFont(font_);
    textAnalyzed_ = result;
    return result;
}

// A change is laid out once, when next needed: a row that sets the text and
// then the frame lays it out once, not twice.
void GlintTextView::setNeedsDisplay()
{
    laidOutIn_.reset();
    setNeedsLayout();
    TextLinesView::setNeedsDisplay();
}

void GlintTextView::layoutSubviews()
{
    laidOut();
}

void GlintTextView::laidOut() const
{
    if (laidOutIn_ != bounds())
        const_cast<GlintTextView*>(this)->relayout();
}

double GlintTextView::contentHeight() const
{
    laidOut();
    if (placedLines().empty())
        return 0;
    double bottom = placedLines().back().origin.y - platform::TextLayout::descender(font_);
    for (size_t i = 0; i < picturesShown_; ++i)
        bottom = std::max(bottom, pictureViews_[i]->frame().maxY());
    return bottom - bounds().y();
}

double GlintTextView::measure(const GlintTextView& like, const std::string& text, double width, double heightLimit)
{
    const bool bounded = heightLimit > 0;
    GlintTextView drawn(platform::Rect(0, 0, width, bounded ? heightLimit : 0));
    drawn.setMaxShownLength(like.maxShownLength_);
    drawn.setFont(like.font_);
    drawn.setLineSpacing(like.lineSpacing_);
    drawn.setDetectsMentionsAndTopics(like.detectsTokens_);
    drawn.setLaysOutBelowBounds(!bounded);
    drawn.setText(text);
    double height = drawn.contentHeight();
    if (bounded && height > heightLimit && !drawn.lines().empty()) {
        // The last line starts within the limit but ends past it: the text
        // stops at the line before, so that no more than the limit shows.
        const double lastTop = drawn.lines().back().origin.y - platform::TextLayout::ascender(drawn.font_);
        drawn.setFrame(platform::Rect(0, 0, width, lastTop));
        height = drawn.contentHeight();
    }
    return height;
}

void GlintTextView::drawPicture(const platform::Rect& rect, platform::ImagePtr image)
{
    if (picturesShown_ == pictureViews_.size()) {
        auto view = std::make_shared<platform::ImageView>(rect);
        view->setUserInteractionEnabled(false);
        addSubview(view);
        pictureViews_.push_back(view);
    }
    pictureViews_[picturesShown_]->setFrame(rect);
    pictureViews_[picturesShown_]->setImage(std::move(image));
    ++picturesShown_;
}

void GlintTextView::relayout()
{
    laidOutIn_ = bounds();
    picturesShown_ = 0;
    widestLine_ = 0;
    analyzeText(text_);
    platform::TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    platform::AttributedString text(glintLaidOutText(textAnalyzed_, runs_), base);
    for (auto& run : runs_)
        run->replaceTextWithAttributedString(text);

    const double width = bounds().width();
    const double ascender = platform::TextLayout::ascender(font_);
    const double descender = platform::TextLayout::descender(font_);
    const platform::TextLayout layout(text, base);
    std::u16string units; // the text's units, once a line is found to overflow
    double y = bounds().y() + ascender;
    double x0 = 0;
    std::vector<PlacedLine> placed;
    // The runs by their first character, to find those a glyph run holds
    // without passing over all of them for each.
    std::vector<std::pair<size_t, const std::shared_ptr<GlintTextBaseRun>*>> byLocation;
    for (const auto& run : runs_)
        byLocation.emplace_back(run->range().location, &run);
    std::stable_sort(
        byLocation.begin(), byLocation.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Runs that answer touches, by their first character (addresses do not overlap).
    std::vector<const std::shared_ptr<GlintTextBaseRun>*> touchRuns;
    for (const auto& [at, run] : byLocation)
        if ((*run)->isResponseTouch())
            touchRuns.push_back(run);
    size_t firstTouch = 0; // the first touch run that does not end before the current line
    std::vector<const GlintTextBaseRun*> drewPicture;
    // Nothing shows in a view without width; a line per character would be laid out for nothing.
    const double shownBottom = laysOutBelowBounds_ ? platform::TextLayout::kUnbounded : bounds().maxY();
    for (size_t start = 0; width > 0 && start < layout.length() && y - ascender < shownBottom;) {
        size_t count = layout.suggestLineBreak(start, width);
        platform::TextLayoutLine line = layout.line({start, count});
        // The engine may let the line reach past the edge (a piece that cannot be
        // broken): keep the characters drawn within it, found in one pass over the
        // line, not one layout a character; a cluster wider than the line is a
        // line of its own. Blanks at the break may hang past it.
        while (line.width - line.trailingWhitespaceWidth > width + 1e-6) {
            if (units.empty())
                units = platform::Utf16::toUtf16(text.string());
            const size_t within = std::min(
                count, glintCharactersWithin(line, width, std::u16string_view(units).substr(start, count)));
            if (within == 0 || within >= count)
                break;
            count = within;
            line = layout.line({start, count});
        }
        x0 = line.penOffsetForFlush(0, width);
        placed.push_back({{start, count}, {x0, y}});
        widestLine_ = std::max(widestLine_, line.width - line.trailingWhitespaceWidth);
        drewPicture.clear();
        for (const auto& glyphRun : line.runs) {
            // Pictures next to each other share one glyph run (their boxes are alike).
            const size_t glyphStart = glyphRun.range.location;
            const size_t glyphEnd = glyphStart + glyphRun.range.length;
            auto first = std::lower_bound(byLocation.begin(), byLocation.end(), glyphStart,
                [](const auto& entry, size_t location) { return entry.first < location; });
            for (auto it = first; it != byLocation.end() && it->first < glyphEnd; ++it) {
                const std::shared_ptr<GlintTextBaseRun>& run = *it->second;
                const size_t at = it->first;
                const double ascent = glyphRun.inlineBox ? glyphRun.inlineBox->ascent : glyphRun.ascent;
                // A picture's box has a negative descent, so h is its full height.
                const double descent = glyphRun.inlineBox ? glyphRun.inlineBox->descent : glyphRun.descent;
                const double w = glyphRun.inlineBox ? glyphRun.inlineBox->width : glyphRun.width;
                const double h = ascent - descent;
                const double x = x0 + line.offsetForIndex(at);
                // Lower edge kPictureDrop - descent below the baseline.
                const platform::Rect rect(x, y + (kPictureDrop - descent) - h, w, h);
                if (run->drawRunWithRect(rect, *this) && run->isResponseTouch()) {
                    runRects_.emplace_back(rect, run);
                    drewPicture.push_back(run.get());
                }
            }
        }
        // A run that answers touches and drew no picture (an address) answers over
        // the part of this line it covers, the line's whole height: where a finger
        // would touch it, not only on the letters' ink.
        const size_t end = start + count;
        while (firstTouch < touchRuns.size()
            && (*touchRuns[firstTouch])->range().location + (*touchRuns[firstTouch])->range().length <= start)
            ++firstTouch;
        for (size_t t = firstTouch; t < touchRuns.size() && (*touchRuns[t])->range().location < end; ++t) {
            const std::shared_ptr<GlintTextBaseRun>& run = *touchRuns[t];
            if (std::find(drewPicture.begin(), drewPicture.end(), run.get()) != drewPicture.end())
                continue;
            if (auto span = glintSpanOf(line, run->range()))
                runRects_.emplace_back(platform::Rect(x0 + span->first, y - ascender,
                                           span->second - span->first, ascender - descender),
                    run);
        }
        start += count;
        y += (ascender - descender) + lineSpacing_;
    }
    setPlacedLines(text, base, std::move(placed));
    while (pictureViews_.size() > picturesShown_) {
        pictureViews_.back()->removeFromSuperview();
        pictureViews_.pop_back();
    }
}

template<class F>
bool GlintTextView::reportRuns(const platform::Touch& touch, F report)
{
    auto delegate = delegage_.lock();
    if (!delegate)
        return false;
    const platform::Point p = touch.locationIn(this);
    laidOut();
    const auto rects = runRects_; // a report may change the text
    bool reported = false;
    for (const auto& [rect, run] : rects)
        if (rect.contains(p)) {
            report(*delegate, *run);
            reported = true;
        }
    return reported;
}

// A touch on an address belongs to the address; any other is passed on, so a
// row whose text this is still selects when its text is tapped.
void GlintTextView::touchesBegan(const platform::Touch& touch)
{
    touchOnRun_ = reportRuns(touch,
        [this](GlintTextViewDelegate& d, GlintTextBaseRun& run) { d.richTextViewTouchBeginRun(*this, run); });
    if (!touchOnRun_)
        TextLinesView::touchesBegan(touch);
}

void GlintTextView::touchesMoved(const platform::Touch& touch)
{
    if (!touchOnRun_)
        TextLinesView::touchesMoved(touch);
}

void GlintTextView::touchesEnded(const platform::Touch& touch)
{
    if (touchOnRun_) {
        touchOnRun_ = false;
        reportRuns(touch, [this](GlintTextViewDelegate& d, GlintTextBaseRun& run) {
            d.richTextViewTouchEndRun(*this, run);
        });
        return;
    }
    TextLinesView::touchesEnded(touch);
}

void GlintTextView::touchesCancelled(const platform::Touch& touch)
{
    if (std::exchange(touchOnRun_, false))
        return;
    TextLinesView::touchesCancelled(touch);
}

} // namespace hs
