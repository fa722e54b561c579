#pragma once
// Line layout for views that place lines and inline pictures themselves (rich
// labels, emoji text): the seam between those views and the text layout engine,
// as TextMeasure is for sizes. Geometry is plain data in points; a line origin is
// the left end of its baseline, y growing downward from the layout's top-left.
#include "platform/render/ParagraphStyle.h"
#include "platform/render/TextColor.h"
#include "platform/ui/AttributedString.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class AttributedText;
class TextFrame;
struct TextStyle;

// A stretch of a line in one style.
struct TextLayoutRun {
    TextRange range;
    double x = 0; // from the line's origin
    double width = 0; // typographic
    double ascent = 0;
    double descent = 0; // below the baseline (negative for a box lifted above it)
    Rect imageBounds; // the inked part, from the line's origin
    std::optional<InlineBox> inlineBox;
};

struct TextLayoutLine {
    TextRange range;
    Point origin;
    double width = 0; // typographic, trailing blanks included
    double ascent = 0;
    double descent = 0;
    double trailingWhitespaceWidth = 0;
    std::vector<TextLayoutRun> runs;
    // Caret x (from the origin) before each character of the range, and at its end.
    std::vector<double> carets;
    // What is drawn where, from left to right: each glyph cluster's characters,
    // x (from the origin) and width. Unlike the carets, right for text in either direction.
    struct Cluster {
        TextRange characters;
        double x = 0;
        double width = 0;
    };
    std::vector<Cluster> clusters;

    double offsetForIndex(size_t index) const;
    // The index of the character under `x` (from the origin); the range's end past the line.
    size_t indexAtPosition(double x) const;
    // The character drawn at `x` (from the origin), in text of either direction;
    // nothing beside the glyphs.
    std::optional<size_t> characterAt(double x) const;
    // Where the line starts for a flush factor (0 left, 0.5 centre, 1 right) in `width`.
    double penOffsetForFlush(double flushFactor, double width) const;
};

class TextLayout {
public:
    // `base` gives what the text's runs leave unset: font, colour, alignment.
    TextLayout(const AttributedString& text, const TextAttributes& base);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    size_t length() const;
    // How many characters from `start` fit on a line of `width` (at least one while any remain).
    size_t suggestLineBreak(size_t start, double width) const;
    // The characters of `range` as one unwrapped line, origin at (0, 0).
    TextLayoutLine line(TextRange range) const;
    // The size the whole text needs within `constraints` (a dimension of
    // kUnbounded does not limit), unrounded.
    Size suggestFrameSize(Size constraints) const;
    // The lines that fit in `rect`, with origins in the coordinates `rect` is in;
    // `visible` gets the characters they hold.
    std::vector<TextLayoutLine> frame(const Rect& rect, TextRange* visible = nullptr) const;

    // The plain lines of an engine frame, origins moved by `at` (a view that keeps
    // the frame to draw it places its caret on these).
    static std::vector<TextLayoutLine> linesOf(const TextFrame& frame, Point at);

    static constexpr double kUnbounded = 3.4028234663852886e38; // the platform's largest float
    // The font's ascender and descender (negative, below the baseline).
    static double ascender(const Font& font);
    static double descender(const Font& font);

    // The engine's form of `text` over `base` (the renderer draws it).
    static AttributedText engineText(const AttributedString& text, const TextStyle& base);
    static AttributedText engineText(const AttributedString& text, const TextAttributes& base);
    // The engine's forms of a colour and an alignment.
    static TextColor engineColor(const Color& color);
    static ParagraphStyle::Alignment engineAlignment(TextAlignment alignment);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
