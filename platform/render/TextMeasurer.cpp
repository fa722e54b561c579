/*
 * Lays the text out with TextPieces and reduces the line boxes to one size: as wide as the widest
 * line counted, as high as the bottom of the last one. The plain-string overload only builds an
 * AttributedText and hands it on.
 */
#include "platform/render/TextMeasurer.h"

#include "platform/render/TextPieces.h"

#include <algorithm>
#include <cmath>

namespace platform {

TextSize TextMeasurer::sizeOf(const std::string& text, const TextFont& font, TextSize constraint,
    ParagraphStyle::LineBreak mode, int numberOfLines)
{
    TextStyle attributes;
    attributes.font = font;
    attributes.paragraph = ParagraphStyle{ParagraphStyle::Alignment::Natural, mode, 0};
    return sizeOf(AttributedText(text, attributes), constraint, numberOfLines);
}

TextSize TextMeasurer::sizeOf(const AttributedText& text, TextSize constraint, int numberOfLines)
{
    if (text.empty())
        return {};
    TextLayoutOptions options;
    options.width = constraint.width;
    options.height = constraint.height;
    options.maxLines = numberOfLines;
    // Only the lines that fit count: those beyond are not laid out.
    options.stopsAtHeight = true;
    auto layout = TextPieces::make(text, {0, text.length()}, options);
    TextSize size;
    int lines = 0;
    for (const auto& line : layout->lines) {
        const auto& box = line.box;
        const bool fits
            = box.bottom <= constraint.height + 1e-6 && (numberOfLines <= 0 || lines < numberOfLines);
        // The first line counts even when it is too tall; after it, the first line that does not
        // fit ends the count.
        if (!fits && lines > 0)
            break;
        size.width = std::max(size.width, box.width);
        size.height = box.bottom;
        ++lines;
    }
    if (constraint.width < TextSize::kUnbounded / 2)
        size.width = std::min(size.width, constraint.width);
    // The small subtraction keeps rounding noise from adding a point: 20.0000000001 gives 20,
    // while 20.2 gives 21.
    return {std::ceil(size.width - 1e-9), std::ceil(size.height - 1e-9)};
}

} // namespace platform
