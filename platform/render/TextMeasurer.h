#pragma once
// The size of a text drawn in a font, the way labels and screens measure text
// before they size their views. Sizes are rounded up to whole points.
#include "platform/render/AttributedText.h"

namespace platform {

class TextMeasurer {
public:
    // `constraint` limits the width (wrapping by `mode`) and the height (whole
    // lines that fit, at least one); `numberOfLines` 0 means no limit.
    static TextSize sizeOf(const std::string& text, const TextFont& font,
        TextSize constraint = TextSize::unbounded(),
        ParagraphStyle::LineBreak mode = ParagraphStyle::LineBreak::WordWrap, int numberOfLines = 0);
    static TextSize sizeOf(
        const AttributedText& text, TextSize constraint = TextSize::unbounded(), int numberOfLines = 0);
};

} // namespace platform
