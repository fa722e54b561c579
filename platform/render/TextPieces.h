#pragma once
// Internal to the text layout: attributed text laid out in pieces of bounded
// length, so that the cost of a text grows in step with its length. Pango lays
// a long stretch of one script out again from each line's start for the line
// after it, so one layout of a paragraph of many lines cost in step with the
// square of its length (a 50 KB run without blanks took seconds).
//
// A piece is one layout of a window of the text; it keeps the window's lines
// but the last two (the window's end cut the last one short, and the one before
// may yet give a character to a lone last line of its paragraph), and the next
// piece starts where the kept lines end, in the direction the paragraph's start
// gave it. The lines are thus the lines one layout of the whole text makes.
// Texts no longer than one window are one layout, as before, but for a run
// without breaks wider than the line (UnbrokenRuns.h). Include only from
// .cpp files.
#include "platform/render/TextFrame.h"
#include "platform/render/TextLayoutState.h"

#include <memory>
#include <vector>

namespace platform {

struct TextPieces {
    // The length of a window, in UTF-16 units; a window grows while it holds fewer than three lines.
    static constexpr std::size_t kWindowLength = 1024;

    struct Line {
        std::shared_ptr<const TextLayoutState> state; // the layout of the piece holding the line
        int index = 0; // the line's index in that layout
        TextLayoutState::LineBox box; // top, bottom and baseline from the text's top
    };

    // One window laid out from `start` (not past `end`): the lines it keeps, with
    // their boxes as the window placed them, and where the next window starts.
    // Where a run without breaks wider than the line begins in the window, the
    // window ends before it and the piece goes on with the run's full lines, each
    // a layout of its own (UnbrokenRuns.h). A piece laid out lately for the same
    // arguments on this thread is given again (TextPieceCache.h).
    struct Piece {
        std::vector<Line> lines; // the kept lines, from the first on, boxes from the piece's top
        std::size_t next = 0; // the index after the kept lines (`end` when the window reached it)
        double nextTop = 0; // where in the piece the line after the kept ones starts
        PangoDirection nextDirection = PANGO_DIRECTION_NEUTRAL; // for the window that starts at `next`
        std::size_t nextUnbrokenTo
            = 0; // `next` is inside a run without breaks that ends here (TextLayoutOptions)
        bool flushLeft = false; // lines start at the left edge
    };
    static Piece layOutPiece(const AttributedText& text, std::size_t start, std::size_t end,
        const TextLayoutOptions& options, PangoDirection direction);

    // The lines of `range`; with truncation to a height or a number of lines, those
    // that show, the last one truncated where more text follows.
    static std::shared_ptr<TextPieces> make(
        const AttributedText& text, TextSpan range, const TextLayoutOptions& options);

    TextLine line(std::size_t index) const;
    // The lines that fit `rect`'s height (and `maxLines` when more than 0).
    TextFrame frame(TextRect rect, int maxLines = 0) const;

    TextSpan range;
    std::vector<Line> lines;
    bool truncates = false; // laid out with truncation to a height or a number of lines
    bool flushLeft = false; // lines start at the left edge

private:
    static Piece layOutNewPiece(const AttributedText& text, std::size_t start, std::size_t end,
        const TextLayoutOptions& options, PangoDirection direction);
    static TextLayoutState::LineBox lowered(TextLayoutState::LineBox box, double by);
    // One window from `start` with pango's own breaks; `continues`: the
    // paragraph goes on past `end` (a line surely ends there).
    static Piece layOutWindow(const AttributedText& text, std::size_t start, std::size_t end,
        const TextLayoutOptions& options, PangoDirection direction, bool continues);
    // The full lines of the run without breaks from `from` (`cuts`), after `piece`;
    // `runEnd`: where the run ends, when it ends in the window.
    static void appendCutLines(Piece& piece, const AttributedText& text, std::size_t from,
        const std::vector<std::size_t>& cuts, std::size_t runEnd, const TextLayoutOptions& options);
    void keep(const Piece& piece, double top);
    void layOutTruncated(const AttributedText& text, const TextLayoutOptions& options);
};

} // namespace platform
