#pragma once
// Breaks attributed text into lines one at a time, for callers that place the
// lines themselves. The breaks come from a layout of a window of the text from
// the first line asked for on (TextPieces): lines asked for one after the other
// cost a layout a window, not one each, and a long text costs in step with its
// length (a typesetter is used from one thread).
#include "platform/render/AttributedText.h"
#include "platform/render/TextLine.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

struct TextLayoutState;

class Typesetter {
public:
    explicit Typesetter(AttributedText text);

    const AttributedText& text() const { return text_; }
    // How many characters from `start` fit on a line of `width` (at least one
    // while characters remain; a line end and blanks at the break belong to the line).
    std::size_t suggestLineBreak(std::size_t start, double width) const;
    // The characters of `range` as one line (not wrapped).
    TextLine createLine(TextSpan range) const;

private:
    // The line ends of the last window laid out, for its width; `lineEnds` holds
    // the global index past each line, from the line that starts at `start`.
    // The next window starts at the last of them, in `nextDirection`
    // (TextPieces::Piece).
    struct Breaks {
        double width = -1;
        std::size_t start = 0;
        std::vector<std::size_t> lineEnds;
        int nextDirection = 0; // the engine's direction of the paragraph the next window starts inside
        std::size_t nextUnbrokenTo = 0; // the end of the run without breaks the next window starts inside
        // The layout of each line and its index there, whose lines serve
        // createLine() for the same ranges (one layout a window, not one a line).
        std::vector<std::pair<std::shared_ptr<const TextLayoutState>, int>> layouts;
        std::vector<double> lineWidths; // without trailing blanks
        bool flushLeft = false;
    };
    // The end of the line starting at `start`, when the last layout has one.
    std::optional<std::size_t> knownLineEnd(std::size_t start, double width) const;

    AttributedText text_;
    mutable Breaks breaks_;
};

} // namespace platform
