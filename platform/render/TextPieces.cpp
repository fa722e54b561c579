#include "platform/render/TextPieces.h"

#include "platform/render/TextPieceCache.h"
#include "platform/render/UnbrokenRuns.h"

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
// between the two halves of a surrogate pair, and never between the two units of
// "\r\n" (the window takes the "\n" along: a window cut there held a line end
// no layout of it saw, and one pushed back before the "\r" never grew), nor
// between a line separator and a paragraph end straight after it. A piece
// that keeps a direction ends with its paragraph (the paragraphs after find their own).
std::size_t piecesWindowEnd(
    const std::u16string& units, std::size_t start, std::size_t length, std::size_t end, bool keepsDirection)
{
    std::size_t stop = std::min(end, start + length);
    if (keepsDirection) {
        for (std::size_t i = start; i < stop; ++i)
            if (UnbrokenRuns::endsParagraph(units[i])) {
                stop = i + 1;
                break;
            }
    }
    if (stop < end && stop > start) {
        // A paragraph's end straight after a line separator ends the separator's
        // line (the paragraph has no line after it): the window takes it along.
        if (units[stop - 1] == u'\u2028' && UnbrokenRuns::endsParagraph(units[stop]))
            stop += units[stop] == u'\r' && stop + 1 < end && units[stop + 1] == u'\n' ? 2 : 1;
        else if (units[stop] == u'\n' && units[stop - 1] == u'\r')
            ++stop;
        else if (units[stop] >= 0xDC00 && units[stop] <= 0xDFFF && stop > start + 1)
            --stop;
    }
    return stop;
}

// The extra room between two lines of a layout.
double piecesSpacing(const TextLayoutState& state)
{
    return double(pango_layout_get_spacing(state.layout)) / PANGO_SCALE;
}

// The direction a layout's paragraph goes on in after its last line.
PangoDirection piecesDirectionAfter(const TextLayoutState& state)
{
    PangoLayoutLine* last = state.lineAt(state.lineCount() - 1);
    return last ? PangoDirection(last->resolved_dir) : PANGO_DIRECTION_NEUTRAL;
}

// Where the stretch without a break that ends a layout starts (its end when a
// break stands there).
std::size_t piecesStretchAtEnd(const TextLayoutState& state)
{
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(state.layout, &count);
    const char* const utf8 = state.utf8.c_str();
    const char* at = utf8 + state.utf8.size();
    // The last position is the layout's end, always a break.
    for (int c = count - 1; c > 0;) {
        --c;
        at = g_utf8_prev_char(at);
        if (attrs[c].is_line_break)
            break;
    }
    return state.byteToIndex(int(at - utf8));
}

} // namespace

TextPieces::Piece TextPieces::layOutPiece(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction)
{
    if (auto kept = TextPieceCache::find(text, start, end, options, direction))
        return *std::move(kept);
    Piece piece = layOutNewPiece(text, start, end, options, direction);
    TextPieceCache::keep(text, start, end, options, direction, piece);
    return piece;
}

TextPieces::Piece TextPieces::layOutNewPiece(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction)
{
    const bool wraps = !piecesUnbounded(options.width) && !options.singleLine
        && piecesLineBreak(text, {start, end - start}, options) != ParagraphStyle::LineBreak::CharWrap;
    if (wraps && direction != PANGO_DIRECTION_RTL) {
        const std::u16string& units = text.utf16();
        const std::size_t stop = piecesWindowEnd(units, start, kWindowLength, end, false);
        const std::vector<TextSpan> runs = UnbrokenRuns::longRuns(text, start, stop);
        // A run in a right-to-left paragraph is left to pango, as in one layout of the text.
        const std::vector<PangoDirection> directions
            = UnbrokenRuns::paragraphDirections(text, start, runs, direction, PANGO_DIRECTION_LTR);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const TextSpan run = runs[i];
            // The rest of a run cut before takes no break.
            if (directions[i] == PANGO_DIRECTION_RTL || run.end() <= options.unbrokenTo)
                continue;
            // Only a run that ends in the window may end its paragraph.
            const bool ends
                = (run.end() < stop || stop == end) && UnbrokenRuns::paragraphEndsAt(units, run.end(), end);
            const UnbrokenRuns::Cuts cut
                = UnbrokenRuns::cuts(text, run.location, run.end(), options.width, direction, ends);
            std::vector<std::size_t> cuts = cut.ends;
            if (cuts.empty())
                continue; // it fits a line
            // A run that may go on past the window leaves its lines near the
            // window's end to the next piece, which then sees enough of it to cut
            // it again, and judges its last line as one layout of the text does
            // (a rest shorter than that was wrapped as words are).
            if (run.end() == stop && stop < end) {
                while (cuts.size() > 1 && stop - cuts.back() < UnbrokenRuns::kShortestCut)
                    cuts.pop_back();
            }
            // The lines before the run end where it starts: it fits no line after them.
            Piece piece;
            if (run.location > start) {
                piece = layOutWindow(text, start, run.location, options, direction, true);
                // It ended short of the run (at its paragraph's end): the next piece
                // goes on from there and finds the run again.
                if (piece.next < run.location)
                    return piece;
            }
            // The rest of a run that ends in the window, cut to its end, is one line.
            const bool endsInWindow = (run.end() < stop || stop == end) && cut.through == run.end();
            appendCutLines(piece, text, run.location, cuts, endsInWindow ? run.end() : 0, options);
            return piece;
        }
    }
    return layOutWindow(text, start, end, options, direction, false);
}

TextPieces::Piece TextPieces::layOutWindow(const AttributedText& text, std::size_t start, std::size_t end,
    const TextLayoutOptions& options, PangoDirection direction, bool continues)
{
    const std::u16string& units = text.utf16();
    const bool keepsDirection = direction != PANGO_DIRECTION_NEUTRAL;
    // Each round's window is longer than the last one's, up to `end`: a window
    // that could not grow would be laid out again for ever.
    std::size_t stop = start;
    for (std::size_t length = kWindowLength;; length *= 2) {
        const std::size_t before = stop;
        stop = piecesWindowEnd(units, start, length, end, keepsDirection);
        TextLayoutOptions windowOptions = options;
        windowOptions.continues = stop < end || continues;
        windowOptions.direction = direction;
        const std::shared_ptr<const TextLayoutState> state = TextLayoutState::make(text, {start, stop - start}, windowOptions);
        const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
        Piece piece;
        piece.flushLeft = state->flushLeft;
        const auto keep = [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                piece.lines.push_back({state, int(i), boxes[i]});
        };
        // A window that ends at a line end, or where the text or its paragraph
        // ends (`continues`: a line surely ends there), holds whole lines only.
        const bool closed = stop == end || piecesIsLineEnd(units[stop - 1]) || stop == before;
        if (closed) {
            piece.next = stop;
            const bool goesOn = stop < end || continues;
            // After a paragraph's end pango puts an empty line, where the text
            // after starts (a line separator gets none: the line after it is
            // the paragraph's own).
            PangoLayoutLine* last = state->lineAt(state->lineCount() - 1);
            if (goesOn && boxes.size() >= 2 && last->length == 0
                && UnbrokenRuns::endsParagraph(units[stop - 1])) {
                keep(boxes.size() - 1);
                piece.nextTop = boxes.back().top;
                return piece;
            }
            keep(boxes.size());
            piece.nextTop = boxes.back().bottom + piecesSpacing(*state);
            piece.nextDirection = goesOn ? piecesDirectionAfter(*state) : PANGO_DIRECTION_NEUTRAL;
            return piece;
        }
        if (boxes.size() >= 3) {
            // The last two lines are laid out again with the text after. So are
            // the line where a stretch without breaks that reaches the window's
            // end starts, and the one before it, where that stretch is too short
            // here to be cut as a run: it may go on to a run the next window
            // cuts, which starts a line of its own, and the line before may have
            // been repaired for a break inside it. (A longer stretch was seen
            // here already; laying its lines out again cost a window a line.)
            const std::size_t stretch = piecesStretchAtEnd(*state);
            std::size_t holding = 0; // the line where the stretch starts
            while (holding < boxes.size() && boxes[holding].end <= stretch)
                ++holding;
            std::size_t kept = boxes.size() - 2;
            if (holding < boxes.size() && stop - stretch < UnbrokenRuns::kShortestCut)
                kept = std::min(kept, holding >= 2 ? holding - 1 : 1); // a window keeps a line at least
            PangoLayoutLine* next = state->lineAt(int(kept));
            piece.next = boxes[kept - 1].end;
            piece.nextTop = boxes[kept].top;
            piece.nextDirection
                = next->is_paragraph_start ? PANGO_DIRECTION_NEUTRAL : PangoDirection(next->resolved_dir);
            keep(kept);
            return piece;
        }
    }
}

void TextPieces::appendCutLines(Piece& piece, const AttributedText& text, std::size_t from,
    const std::vector<std::size_t>& cuts, std::size_t runEnd, const TextLayoutOptions& options)
{
    TextLayoutOptions one = options;
    one.unbrokenTo = 0;
    one.continues = true;
    one.unbroken = true;
    one.direction = PANGO_DIRECTION_LTR;
    double top = piece.lines.empty() ? 0 : piece.nextTop;
    for (std::size_t to : cuts) {
        const std::shared_ptr<const TextLayoutState> state = TextLayoutState::make(text, {from, to - from}, one);
        const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
        if (piece.lines.empty())
            piece.flushLeft = state->flushLeft;
        piece.lines.push_back({state, 0, lowered(boxes.front(), top)});
        top += boxes.front().bottom + piecesSpacing(*state);
        from = to;
    }
    piece.next = from;
    piece.nextTop = top;
    piece.nextDirection = PANGO_DIRECTION_LTR;
    piece.nextUnbrokenTo = runEnd;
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
    for (const Line& line : piece.lines)
        lines.push_back({line.state, line.index, lowered(line.box, top)});
}

std::shared_ptr<TextPieces> TextPieces::make(
    const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    auto pieces = std::make_shared<TextPieces>();
    pieces->range = range;
    const bool truncates = piecesTruncate(text, range, options);
    // A short text is one layout, as a long one in pieces: only a run without
    // breaks wider than the line is laid out apart.
    const bool oneLayout = (range.length <= kWindowLength && truncates) || options.singleLine
        || piecesUnbounded(options.width);
    if (oneLayout) {
        auto state = TextLayoutState::make(text, range, options);
        const std::vector<TextLayoutState::LineBox> boxes = state->lineBoxes();
        pieces->truncates = state->truncates;
        pieces->flushLeft = state->flushLeft;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            pieces->lines.push_back({state, int(i), boxes[i]});
        return pieces;
    }
    if (truncates) {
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
    TextLayoutOptions pieceOptions = options;
    for (std::size_t start = range.location; start < range.end() && !shownAll();) {
        const Piece piece = layOutPiece(text, start, range.end(), pieceOptions, direction);
        if (pieces->lines.empty())
            pieces->flushLeft = piece.flushLeft;
        pieces->keep(piece, top);
        top += piece.nextTop;
        start = piece.next;
        direction = piece.nextDirection;
        pieceOptions.unbrokenTo = piece.nextUnbrokenTo;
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
        plain.unbrokenTo = piece.nextUnbrokenTo;
        if (lines.empty())
            flushLeft = piece.flushLeft;
        for (const Line& line : piece.lines) {
            const TextLayoutState::LineBox box = lowered(line.box, top);
            if (!shows(box, lines.size())) {
                cut = true;
                break;
            }
            lines.push_back({line.state, line.index, box});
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
