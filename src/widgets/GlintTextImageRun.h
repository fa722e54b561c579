#pragma once
// A run shown as a picture: its characters become one blank reserving a
// square box sized from the run's font, over which the run draws.
#include "widgets/GlintTextBaseRun.h"

namespace hs {

class GlintTextImageRun : public GlintTextBaseRun {
public:
    // The platform's 32-bit 1.1 by which the box exceeds the font.
    static constexpr double kScale = double(1.1f);

    void replaceTextWithAttributedString(platform::AttributedString& text) override;
    // The reserved box: ascent, descent (negative, as the font's descender) and width.
    platform::InlineBox box() const;
};

} // namespace hs
