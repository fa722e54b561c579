/*
 * Measures and frames text through one shared step, layoutFor, which keeps its latest layout in
 * kept_ and hands it out again when the new limits would give the same lines. Both public calls
 * first normalise the range, so that equal stretches compare equal there. Although const, they may
 * replace kept_; the text itself has no setter here, so a kept layout stays true to it.
 */
#include "platform/render/Framesetter.h"

#include "platform/render/TextPieces.h"

#include <algorithm>

namespace platform {

namespace {

// With a length of 10, {4, 0} and {4, 9} both become {4, 6}, and {12, 3} becomes {10, 0}. Clamping
// the location first keeps the unsigned subtractions from wrapping.
TextSpan wholeWhenEmpty(TextSpan range, std::size_t length)
{
    range.location = std::min(range.location, length);
    if (range.length == 0 || range.length > length - range.location)
        range.length = length - range.location;
    return range;
}

} // namespace

struct Framesetter::Kept {
    TextSpan range;
    TextLayoutOptions options;
    std::shared_ptr<TextPieces> layout;
    double widest = 0; // the widest line, trailing blanks left out
};

Framesetter::Framesetter(AttributedText text) : text_(std::move(text)) { }

std::shared_ptr<TextPieces> Framesetter::layoutFor(TextSpan range, const TextLayoutOptions& options) const
{
    if (kept_ && kept_->range == range && kept_->options.singleLine == options.singleLine) {
        const TextLayoutOptions& was = kept_->options;
        // Only truncation reads the height and the line limit.
        const bool sameLimits
            = !kept_->layout->truncates || (was.height == options.height && was.maxLines == options.maxLines);
        // Left-aligned lines that all fit a narrower width break there as they did
        // (each break was taken because the next piece did not fit the wider one).
        const bool sameBreaks = was.width == options.width
            || (kept_->layout->flushLeft && options.width <= was.width && options.width >= kept_->widest);
        // Flush-left lines laid out at width 200 whose widest is 120 serve any width from 120 to
        // 200; 110 or 250 needs a new layout.
        if (sameLimits && sameBreaks)
            return kept_->layout;
    }
    auto layout = TextPieces::make(text_, range, options);
    double widest = 0;
    for (const auto& line : layout->lines)
        widest = std::max(widest, line.box.width);
    kept_ = std::make_shared<Kept>(Kept{range, options, layout, widest});
    return layout;
}

TextSize Framesetter::suggestFrameSize(TextSpan range, TextSize constraints, TextSpan* fitRange) const
{
    range = wholeWhenEmpty(range, text_.length());
    // Set before the early return, so empty text also reports a fit of no characters.
    if (fitRange)
        *fitRange = {range.location, 0};
    if (range.length == 0)
        return {};
    TextLayoutOptions options;
    options.width = constraints.width;
    options.height = constraints.height;
    auto layout = layoutFor(range, options);
    TextSize size;
    for (const auto& line : layout->lines) {
        const auto& box = line.box;
        // The small tolerance keeps a line that passes the height by rounding alone. Line bottoms
        // of 20, 40 and 60 in a height of 50 give a height of 40.
        if (box.bottom > constraints.height + 1e-6)
            break;
        size.width = std::max(size.width, box.width);
        size.height = box.bottom;
        if (fitRange)
            fitRange->length = box.end - range.location;
    }
    return size;
}

TextFrame Framesetter::createFrame(TextSpan range, TextRect rect, int maxLines) const
{
    range = wholeWhenEmpty(range, text_.length());
    TextLayoutOptions options;
    options.width = rect.width;
    options.height = rect.height;
    options.maxLines = maxLines;
    // The rect's origin is not among the options, so moving a frame can reuse the layout.
    return layoutFor(range, options)->frame(rect, maxLines);
}

} // namespace platform
