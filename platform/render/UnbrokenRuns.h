#pragma once
// Internal to the text layout: runs of text with no break opportunity in them
// ("abcabc…", "[[[[…", "(#(#…") longer than the line. Pango cuts such a run
// where it reaches the edge, but it finds that place by shaping the run again
// for each character it tries, so a row of two thousand of them cost tens of
// milliseconds. Here the run is shaped once, its glyph clusters' advances add
// up to where each line ends (inside a character only where it is wider than
// the whole line), and each line is laid out alone as one line with no break
// search. Include only from .cpp files.
#include "platform/render/AttributedText.h"

#include <pango/pango.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct UnbrokenRuns {
    // Shorter runs are left to pango: they hold a few lines at most, which it finds quickly.
    static constexpr std::size_t kShortestCut = 32;

    // A line end that also ends its paragraph ("\n", "\r", U+2029; a line
    // separator, U+2028, ends only its line).
    static bool endsParagraph(char16_t c);
    // A line end the text asks for inside its paragraph (U+2028, VT, FF, NEL):
    // the line after starts there, not where the line before wrapped.
    static bool forcesLineBreak(char32_t c);
    // Whether only blanks stand between `at` and a paragraph's end or `end`
    // (`atEnd`, when given: it is `end`).
    static bool paragraphEndsAt(
        const std::u16string& units, std::size_t at, std::size_t end, bool* atEnd = nullptr);

    // How far back the breaks of a stretch that starts inside a paragraph look
    // for the letters they depend on ("1,234": no break after the ","; "[   x":
    // none after the blanks).
    static constexpr std::size_t kBreaksLookBack = 32;
    // How far back it goes over a stretch of marks (or controls) to the
    // character they join.
    static constexpr std::size_t kMarksLookBack = 8192;
    // Pango's break attributes of the characters of [start, stop), one past the
    // last included, as the whole paragraph gives them: the text before `start`
    // in its paragraph is looked at, up to kBreaksLookBack units.
    // (with no break between words inside a character: keepCharactersWhole).
    static std::vector<PangoLogAttr> breaks(const AttributedText& text, std::size_t start, std::size_t stop);

    // Pango's rule of breaks between words allows one inside a character where
    // its rule of characters joins two code points: after a blank before a mark
    // or a joiner (" \u200D", " \u0301"), after a prepended sign before a
    // Chinese character. When nothing fits on a line pango goes back to such a
    // break and searches its stretch again for a break between characters; in
    // a stretch of that one character it finds none and asserts (ending the
    // program). Whether a break between `before` and `c` may be such a one.
    static bool mayJoin(gunichar before, gunichar c);
    // Takes every such break away from `attrs`, the break attributes of the
    // `utf8` text (one past its last character included); the breaks taken
    // away, by character offset. The layouts are given the same breaks
    // (TextLayoutState), so that pieces and layouts break alike.
    static std::vector<int> keepCharactersWhole(const std::string& utf8, PangoLogAttr* attrs, std::size_t count);

    // The runs without a break opportunity of [start, stop) at least kShortestCut
    // UTF-16 units long and of two characters or more, in order (`start` counts
    // as a line's start, and its paragraph's text before it is looked at as
    // `breaks` does; the last may go on past `stop`).
    static std::vector<TextSpan> longRuns(const AttributedText& text, std::size_t start, std::size_t stop);

    // The direction pango lays out the paragraph holding each of `runs` in, for a
    // layout of the text from `start` on: `first` for the paragraph `start` is in
    // when it is not neutral (a piece of a paragraph keeps its direction); else,
    // and for the paragraphs after, each one's first strong letter's, or where
    // it has none the paragraph before's (`neutral` before the first).
    static std::vector<PangoDirection> paragraphDirections(const AttributedText& text, std::size_t start,
        const std::vector<TextSpan>& runs, PangoDirection first, PangoDirection neutral);

    // Where the run without breaks [from, to) is cut at `width` from `from` (a
    // line's start) on: the end of each full line, where its next character would
    // pass the edge (a line holds one character at least; blanks after it hang,
    // and so does a character that takes no room). The cuts stop where the rest
    // fits a line; when the run ends its paragraph (`endsParagraph`) that rest is
    // not one character alone (with its closing marks) while the line before
    // keeps two. Where the run turns right to left, the cuts stop before the line
    // that would hold its first such character (pango wraps the rest). None when
    // the run fits a line, or in right-to-left text. A character wider than the
    // line is cut too, between its code points' clusters, where its next one
    // would pass the edge (one that takes no room, a joiner or a mark, stays).
    struct Cuts {
        std::vector<std::size_t> ends; // the end of each full line
        std::size_t through = 0; // the end of the run, or where it turns right to left
        // The ends that part a character wider than the line (inside a chain of
        // joined emoji, between a letter and its marks), where pango finds no
        // break of its own.
        std::vector<std::size_t> insideCharacters;
    };
    static Cuts cuts(const AttributedText& text, std::size_t from, std::size_t to, double width,
        PangoDirection direction, bool endsParagraph);
};

} // namespace platform
