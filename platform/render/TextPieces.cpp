#include "platform/render/TextPieces.h"

#include <algorithm>

namespace platform {

namespace {

bool piecesUnbounded(double v)
{
    return !(v < TextSize::kUnbounded / 2);
}

bool piecesIsLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

ParagraphStyle::LineBreak piecesLineBreak(
    const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    const TextStyle& first = text.attributesAt(range.location);
    return options.lineBreakMode.value_or(
        first.paragraph ? first.paragraph->lineBreakMode : ParagraphStyle::LineBreak::WordWrap);
}

// Laid out with truncation to a height or a number of lines.
bool piecesTruncate(const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    if (options.maxLines <= 0 && piecesUnbounded(options.height))
        return false;
    const ParagraphStyle::LineBreak mode = piecesLineBreak(text, range, options);
    return mode == ParagraphStyle::LineBreak::TruncateHead || mode == ParagraphStyle::LineBreak::TruncateTail
        || mode == ParagraphStyle::LineBreak::TruncateMiddle;
}

// Where a window from `start` of `length` units ends: not past `end`, not
// between the two halves of a surrogate pair nor of "\r\n", and for a piece that
// keeps a direction, not past its paragraph's end (the paragraphs after find their own).
std::size_t piecesWindowEnd(
    const std::u16string& units, std::size_t start, std::size_t length, std::size_t end, bool keepsDirection)
{
    std::size_t stop = std::min(end, start + length);
    if (keepsDirection) {
        for (std::size_t i = start; i < stop; ++i)
            if (piecesIsLineEnd(units[i])) {
                stop = i + 1;
                break;
            }
    }
    if (stop < end && stop > start + 1) {
        if (units[stop] >= 0xDC00 && units[stop] <= 0xDFFF)
            --stop;
        else if (units[stop] == u'\n' && units[stop - 1] == u'\r')
            --stop;
    }
    return stop;
}

} // namespace

TextPieces::Piece TextPieces::layOutPiece(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction)
{
    const bool keepsDirection = direction != PANGO_DIRECTION_NEUTRAL;
    for (std::size_t length = kWindowLength;; length *= 2) {
        const std::size_t stop = piecesWindowEnd(text.utf16(), start, length, end, keepsDirection);
        TextLayoutOptions windowOptions = options;
        windowOptions.continues = stop < end;
        windowOptions.direction = direction;
        Piece piece;
        piece.state = TextLayoutState::make(text, {start, stop - start}, windowOptions);
        std::vector<TextLayoutState::LineBox> boxes = piece.state->lineBoxes();
        if (stop == end) {
            piece.boxes = std::move(boxes);
            piece.next = end;
            return piece;
        }
        if (boxes.size() >= 3) {
            const std::size_t kept = boxes.size() - 2;
            PangoLayoutLine* next = piece.state->lineAt(int(kept));
            piece.next = boxes[kept - 1].end;
            piece.nextTop = boxes[kept].top;
            piece.nextDirection
                = next->is_paragraph_start ? PANGO_DIRECTION_NEUTRAL : PangoDirection(next->resolved_dir);
            boxes.resize(kept);
            piece.boxes = std::move(boxes);
            return piece;
        }
        if (boxes.size() >= 2 && piecesIsLineEnd(text.utf16()[stop - 1])) {
            // The window ends its paragraph: every line but the empty one after the line end is whole.
            piece.next = stop;
            piece.nextTop = boxes.back().top;
            boxes.pop_back();
            piece.boxes = std::move(boxes);
            return piece;
        }
    }
}

TextLayoutState::LineBox TextPieces::lowered(TextLayoutState::LineBox box, double by)
{
    box.top += by;
    box.bottom += by;
    box.baseline += by;
    return box;
}

void TextPieces::keep(const Piece& piece, double top)
{
    for (std::size_t i = 0; i < piece.boxes.size(); ++i)
        lines.push_back({piece.state, int(i), lowered(piece.boxes[i], top)});
}

std::shared_ptr<TextPieces> TextPieces::make(
    const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    auto pieces = std::make_shared<TextPieces>();
    pieces->range = range;
    const bool oneLayout
        = range.length <= kWindowLength || options.singleLine || piecesUnbounded(options.width);
    if (oneLayout) {
        Piece piece;
        piece.state = TextLayoutState::make(text, range, options);
        piece.boxes = piece.state->lineBoxes();
        pieces->truncates = piece.state->truncates;
        pieces->flushLeft = piece.state->flushLeft;
        pieces->keep(piece, 0);
        return pieces;
    }
    if (piecesTruncate(text, range, options)) {
        pieces->truncates = true;
        pieces->layOutTruncated(text, options);
        return pieces;
    }
    double top = 0;
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
    const auto shownAll = [&] {
        return options.stopsAtHeight
            && (top > options.height || (options.maxLines > 0 && pieces->lines.size() >= std::size_t(options.maxLines)));
    };
    for (std::size_t start = range.location; start < range.end() && !shownAll();) {
        const Piece piece = layOutPiece(text, start, range.end(), options, direction);
        if (pieces->lines.empty())
            pieces->flushLeft = piece.state->flushLeft;
        pieces->keep(piece, top);
        top += piece.nextTop;
        start = piece.next;
        direction = piece.nextDirection;
    }
    return pieces;
}

// The lines up to the limit laid out in pieces without truncation; where more
// text follows the last line that shows, that line is laid out again from its
// start with the rest of its paragraph and truncated (to a window's length past
// its start when the tail is cut, which shows the same).
void TextPieces::layOutTruncated(const AttributedText& text, const TextLayoutOptions& options)
{
    TextLayoutOptions plain = options;
    plain.maxLines = 0;
    plain.height = TextSize::kUnbounded;
    plain.lineBreakMode = ParagraphStyle::LineBreak::WordWrap;
    const auto shows = [&](const TextLayoutState::LineBox& box, std::size_t index) {
        return (options.maxLines <= 0 || int(index) < options.maxLines)
            && (index == 0 || box.bottom <= options.height + 1e-6);
    };
    double top = 0;
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
    std::size_t start = range.location;
    bool cut = false;
    while (start < range.end() && !cut) {
        const Piece piece = layOutPiece(text, start, range.end(), plain, direction);
        if (lines.empty())
            flushLeft = piece.state->flushLeft;
        for (std::size_t i = 0; i < piece.boxes.size() && !cut; ++i) {
            const TextLayoutState::LineBox box = lowered(piece.boxes[i], top);
            if (!shows(box, lines.size())) {
                cut = true;
                break;
            }
            lines.push_back({piece.state, int(i), box});
        }
        top += piece.nextTop;
        start = piece.next;
        direction = piece.nextDirection;
    }
    if (!cut || lines.empty())
        return;
    // The last line that shows, again from its start, truncated.
    const Line last = lines.back();
    lines.pop_back();
    const std::size_t from = last.state->byteToIndex(last.state->lineAt(last.index)->start_index);
    const bool tail = piecesLineBreak(text, range, options) == ParagraphStyle::LineBreak::TruncateTail;
    const std::size_t limit = tail ? std::min(range.end(), from + kWindowLength) : range.end();
    std::size_t to = from;
    while (to < limit && !piecesIsLineEnd(text.utf16()[to]))
        ++to;
    TextLayoutOptions one = options;
    one.maxLines = 1;
    one.height = TextSize::kUnbounded;
    one.direction = last.index == 0 && last.state->lineAt(0)->is_paragraph_start
        ? PANGO_DIRECTION_NEUTRAL
        : PangoDirection(last.state->lineAt(last.index)->resolved_dir);
    auto state = TextLayoutState::make(text, {from, to - from}, one);
    std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
    lines.push_back({state, 0, lowered(boxes.front(), last.box.top - boxes.front().top)});
}

TextLine TextPieces::line(std::size_t index) const
{
    if (index >= lines.size())
        return {};
    const Line& l = lines[index];
    return l.state->makeLine(l.state, l.index, l.box);
}

TextFrame TextPieces::frame(TextRect rect, int maxLines) const
{
    TextFrame frame;
    frame.rect_ = rect;
    frame.range_ = range;
    frame.visible_ = {range.location, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLayoutState::LineBox& box = lines[i].box;
        if (box.bottom > rect.height + 1e-6)
            break;
        if (maxLines > 0 && int(i) >= maxLines)
            break;
        frame.lines_.push_back(line(i));
        frame.origins_.push_back({box.x, box.baseline});
        frame.visible_.length = box.end - range.location;
        frame.usedHeight_ = box.bottom;
    }
    return frame;
}

} // namespace platform
