#include "platform/render/Framesetter.h"

#include "platform/render/TextLayoutState.h"

#include <algorithm>

namespace platform {

namespace {

TextSpan wholeWhenEmpty(TextSpan range, std::size_t length)
{
    range.location = std::min(range.location, length);
    if (range.length == 0 || range.length > length - range.location)
        range.length = length - range.location;
    return range;
}

} // namespace

Framesetter::Framesetter(AttributedText text) : text_(std::move(text)) { }

TextSize Framesetter::suggestFrameSize(TextSpan range, TextSize constraints, TextSpan* fitRange) const
{
    range = wholeWhenEmpty(range, text_.length());
    if (fitRange)
        *fitRange = {range.location, 0};
    if (range.length == 0)
        return {};
    TextLayoutOptions options;
    options.width = constraints.width;
    options.height = constraints.height;
    auto state = TextLayoutState::make(text_, range, options);
    TextSize size;
    for (const auto& box : state->lineBoxes()) {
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
    auto state = TextLayoutState::make(text_, range, options);
    return state->frame(state, rect, maxLines);
}

} // namespace platform
