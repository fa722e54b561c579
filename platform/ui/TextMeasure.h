#pragma once
// Text measurement, the one seam between the views and the text layout engine
// (below the views; the painters above them draw on the same engine).
// Labels, buttons and the helpers that size texts all measure through here.
#include "platform/ui/Geometry.h"

#include <string_view>

namespace platform {

class Font;
class TextFont;

class TextMeasure {
public:
    // The size of `text` laid out in `font`, wrapped at `maxWidth` (0 or less:
    // one unwrapped line per line feed), at most `maxLines` lines (0: no limit)
    // and the lines within `maxHeight` (0 or less: no limit). Lines past the
    // limits are not laid out, so a long text costs what fits.
    static Size measure(std::string_view text, const Font& font, double maxWidth = 0, int maxLines = 0,
        double maxHeight = 0);
    // Height of one line in `font`.
    static double lineHeight(const Font& font);
    // The text engine's face for `font` (any name maps onto the project's face; bold stays bold).
    static TextFont textFont(const Font& font);
};

} // namespace platform
