#pragma once
// A stretch of one line drawn with one set of attributes.
#include "platform/render/TextGeometry.h"
#include "platform/render/TextStyle.h"

namespace platform {

struct GlyphRun {
    TextSpan stringRange;
    TextStyle attributes;
    double x = 0; // from the line's origin
    double width = 0; // typographic width
    double ascent = 0; // typographic, above the baseline
    double descent = 0; // typographic, below the baseline
    // The inked part, relative to the line's origin (y grows downward).
    TextRect imageBounds;
};

} // namespace platform
