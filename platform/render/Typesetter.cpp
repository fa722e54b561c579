#include "platform/render/Typesetter.h"

#include "platform/render/TextLayoutState.h"

#include <algorithm>

namespace platform {

namespace {

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

Typesetter::Typesetter(AttributedText text) : text_(std::move(text)) { }

std::size_t Typesetter::suggestLineBreak(std::size_t start, double width) const
{
    if (start >= text_.length())
        return 0;
    TextLayoutOptions options;
    options.width = std::max(width, 0.01);
    auto state = TextLayoutState::make(text_, {start, text_.length() - start}, options);
    std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
    std::size_t end = boxes.empty() ? text_.length() : boxes.front().end;
    return std::max<std::size_t>(1, end - start);
}

TextLine Typesetter::createLine(TextSpan range) const
{
    range.location = std::min(range.location, text_.length());
    range.length = std::min(range.length, text_.length() - range.location);
    // A line end closing the line belongs to it but is not laid out.
    TextSpan shown = range;
    while (shown.length > 0 && isLineEnd(text_.utf16()[shown.end() - 1]))
        --shown.length;
    TextLayoutOptions options;
    options.singleLine = true;
    auto state = TextLayoutState::make(text_, shown, options);
    TextLine line = state->line(state, 0);
    line.range_ = range;
    return line;
}

} // namespace platform
