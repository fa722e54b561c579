#pragma once
// Attributed text laid out in a rectangle: the lines that fit and their origins.
#include "platform/render/TextLine.h"

#include <vector>

namespace platform {

class TextFrame {
public:
    TextFrame() = default;

    TextRect rect() const { return rect_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    // Baseline origins of the lines, from the rect's top-left corner.
    const std::vector<TextPoint>& lineOrigins() const { return origins_; }
    TextSpan stringRange() const { return range_; }
    // The characters of the lines that fit.
    TextSpan visibleStringRange() const { return visible_; }
    // Height of the lines that fit.
    double usedHeight() const { return usedHeight_; }

    // Draws the lines into the context at the frame's rect.
    void draw(cairo_t* cr) const;

private:
    friend struct TextPieces;
    TextRect rect_;
    TextSpan range_;
    TextSpan visible_;
    double usedHeight_ = 0;
    std::vector<TextLine> lines_;
    std::vector<TextPoint> origins_;
};

} // namespace platform
