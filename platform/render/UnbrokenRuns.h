#pragma once
// Internal to the text layout: runs of text with no break opportunity in them
// ("abcabc…", "[[[[…", "(#(#…") longer than the line. Pango cuts such a run
// where it reaches the edge, but it finds that place by shaping the run again
// for each character it tries, so a row of two thousand of them cost tens of
// milliseconds. Here the run is shaped once, its glyph clusters' advances add
// up to where each line ends (never inside a character), and each line is laid
// out alone as one line with no break search. Include only from .cpp files.
#include "platform/render/AttributedText.h"

#include <pango/pango.h>

#include <cstddef>
#include <vector>

namespace platform {

struct UnbrokenRuns {
    // Shorter runs are left to pango: they hold a few lines at most, which it finds quickly.
    static constexpr std::size_t kShortestCut = 32;

    // The runs without a break opportunity of [start, stop) at least kShortestCut
    // UTF-16 units long, in order (`start` counts as a line's start; the last may
    // go on past `stop`).
    static std::vector<TextSpan> longRuns(const AttributedText& text, std::size_t start, std::size_t stop);

    // Where the run without breaks [from, to) is cut at `width` from `from` (a
    // line's start) on: the end of each full line, where its next character would
    // pass the edge (a line holds one character at least; blanks after it hang). The cuts stop where the
    // rest fits a line; when the run ends its paragraph (`endsParagraph`) that
    // rest is not one character alone (with its closing marks) while the line
    // before keeps two. None when the run fits a line, or in right-to-left text.
    static std::vector<std::size_t> cuts(const AttributedText& text, std::size_t from, std::size_t to,
        double width, PangoDirection direction, bool endsParagraph);
};

} // namespace platform
