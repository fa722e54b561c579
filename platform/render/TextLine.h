#pragma once
// One laid-out line: its characters, glyph runs and typographic bounds.
#include "platform/render/GlyphRun.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

struct TextLayoutState;

class TextLine {
public:
    struct Bounds {
        double width = 0; // includes trailing blanks
        double ascent = 0;
        double descent = 0;
        double leading = 0;
    };

    TextLine() = default;

    TextSpan stringRange() const { return range_; }
    const std::vector<GlyphRun>& glyphRuns() const { return runs_; }
    Bounds typographicBounds() const { return bounds_; }
    double trailingWhitespaceWidth() const { return trailingWhitespace_; }

    // True when the line's paragraph reads from the right (Arabic, Hebrew).
    bool readsRightToLeft() const;
    // The x of the caret before the character at `index`, from the line's origin;
    // the line's start and end are its right and left ends when it reads from the right.
    double offsetForStringIndex(std::size_t index) const;
    // offsetForStringIndex of every index of the line, its end included, in one
    // pass over the line's glyphs (asking index by index walks the line each time).
    std::vector<double> caretOffsets() const;
    // The caret index nearest to `x` (from the line's origin).
    std::size_t stringIndexForPosition(double x) const;
    // Where the line starts for a flush factor (0 left, 0.5 centre, 1 right)
    // in `width`, trailing blanks not counted.
    double penOffsetForFlush(double flushFactor, double width) const;

    // Draws the line with its baseline's left end at `origin` (in the context's
    // user space, in points); characters without a colour take the current source.
    void draw(cairo_t* cr, TextPoint origin) const;

private:
    friend struct TextLayoutState;
    friend class Typesetter;
    std::shared_ptr<const TextLayoutState> state_;
    int lineIndex_ = 0;
    TextSpan range_;
    std::vector<GlyphRun> runs_;
    Bounds bounds_;
    double trailingWhitespace_ = 0;
};

} // namespace platform
