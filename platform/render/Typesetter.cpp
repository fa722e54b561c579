#include "platform/render/Typesetter.h"

#include "platform/render/TextLayoutState.h"
#include "platform/render/TextPieceCache.h"
#include "platform/render/TextPieces.h"

#include <algorithm>

namespace platform {

namespace {

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

Typesetter::Typesetter(AttributedText text) : text_(std::move(text)) { }

std::optional<std::size_t> Typesetter::knownLineEnd(std::size_t start, double width) const
{
    if (breaks_.width != width || start < breaks_.start)
        return std::nullopt;
    if (start == breaks_.start)
        return breaks_.lineEnds.empty() ? std::nullopt : std::optional(breaks_.lineEnds.front());
    // A line that starts where one of the laid-out lines ended.
    auto at = std::lower_bound(breaks_.lineEnds.begin(), breaks_.lineEnds.end(), start);
    if (at == breaks_.lineEnds.end() || *at != start || at + 1 == breaks_.lineEnds.end())
        return std::nullopt;
    return *(at + 1);
}

std::size_t Typesetter::suggestLineBreak(std::size_t start, double width) const
{
    if (start >= text_.length())
        return 0;
    std::optional<std::size_t> end = knownLineEnd(start, width);
    if (!end) {
        // A window of the text from `start`; its lines serve the calls that follow.
        const bool goesOn
            = breaks_.width == width && !breaks_.lineEnds.empty() && breaks_.lineEnds.back() == start;
        // A window that starts where the last one's lines ended goes on in its
        // paragraph's direction, and in the run without breaks it was cut in.
        const auto direction = goesOn ? PangoDirection(breaks_.nextDirection) : PANGO_DIRECTION_NEUTRAL;
        TextLayoutOptions options;
        options.width = std::max(width, 0.01);
        options.unbrokenTo = goesOn ? breaks_.nextUnbrokenTo : 0;
        const TextPieces::Piece piece
            = TextPieces::layOutPiece(text_, start, text_.length(), options, direction);
        breaks_ = {width, start, {}, int(piece.nextDirection), piece.nextUnbrokenTo, {}, {}, piece.flushLeft};
        for (const auto& line : piece.lines) {
            breaks_.lineEnds.push_back(line.box.end);
            breaks_.lineWidths.push_back(line.box.width);
            breaks_.layouts.emplace_back(line.state, line.index);
        }
        end = breaks_.lineEnds.empty() ? text_.length() : breaks_.lineEnds.front();
    }
    return std::max<std::size_t>(1, *end - start);
}

TextLine Typesetter::createLine(TextSpan range) const
{
    range.location = std::min(range.location, text_.length());
    range.length = std::min(range.length, text_.length() - range.location);
    // A line the last window broke as asked, flush left (not filled out to the
    // width): that line of the window's layout.
    if (breaks_.flushLeft) {
        const auto& ends = breaks_.lineEnds;
        const auto at = std::lower_bound(ends.begin(), ends.end(), range.end());
        if (at != ends.end() && *at == range.end()) {
            const std::size_t index = std::size_t(at - ends.begin());
            const std::size_t lineStart = index == 0 ? breaks_.start : ends[index - 1];
            if (lineStart == range.location) {
                TextLayoutState::LineBox box;
                box.end = range.end();
                box.width = breaks_.lineWidths[index];
                const auto& [state, lineIndex] = breaks_.layouts[index];
                TextLine line = state->makeLine(state, lineIndex, box);
                line.range_ = range;
                return line;
            }
        }
    }
    // A line laid out lately as asked (a view measured, then laid its lines out
    // with a typesetter of its own, and draws them with another): that line.
    if (const auto kept = TextPieceCache::findLine(text_, range)) {
        TextLayoutState::LineBox box;
        box.end = range.end();
        box.width = kept->box.width;
        TextLine line = kept->state->makeLine(kept->state, kept->index, box);
        line.range_ = range;
        return line;
    }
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
