// Measures on the text layout engine (pango with the project's CJK font), so
// that sizes match what the renderer draws.
#include "platform/ui/TextMeasure.h"

#include "platform/render/TextMeasurer.h"
#include "platform/ui/Font.h"

#include <string>

namespace platform {

TextFont TextMeasure::textFont(const Font& font)
{
    TextFont result
        = font.isBold() ? TextFont::boldSystemFont(font.pointSize()) : TextFont::systemFont(font.pointSize());
    // A named font replaces the system face picked above, bold included, so boldness is settled
    // again below.
    if (!font.isSystem()) {
        result = TextFont::named(font.name(), font.pointSize());
        // The name alone may already give a bold face; bold() is applied only when it did not.
        if (font.isBold() && !result.isBold())
            result = result.bold();
    }
    return result;
}

double TextMeasure::lineHeight(const Font& font)
{
    // Uses the same face mapping as measure(), so both agree on the font.
    return textFont(font).metrics().lineHeight;
}

Size TextMeasure::measure(std::string_view text, const Font& font, double maxWidth, int maxLines, double maxHeight)
{
    TextSize constraint = TextSize::unbounded();
    // A limit of 0 or less leaves its side unbounded: maxWidth 0 with maxHeight 40 constrains the
    // height alone.
    if (maxWidth > 0)
        constraint.width = maxWidth;
    if (maxHeight > 0)
        constraint.height = maxHeight;
    const TextSize size = TextMeasurer::sizeOf(
        std::string(text), textFont(font), constraint, ParagraphStyle::LineBreak::WordWrap, maxLines);
    // Passed on unrounded; a caller wanting whole units rounds it.
    return {size.width, size.height};
}

} // namespace platform
