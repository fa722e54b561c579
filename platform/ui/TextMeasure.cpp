// Measures on the text layout engine (pango with the project's CJK font), so
// that sizes match what the renderer draws.
#include "platform/ui/TextMeasure.h"

#include "platform/render/TextBridge.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Font.h"

#include <string>

namespace platform {

double TextMeasure::lineHeight(const Font& font)
{
    return TextBridge::font(font).metrics().lineHeight;
}

Size TextMeasure::measure(std::string_view text, const Font& font, double maxWidth, int maxLines)
{
    TextSize constraint = TextSize::unbounded();
    if (maxWidth > 0)
        constraint.width = maxWidth;
    const TextSize size = TextMeasurer::sizeOf(
        std::string(text), TextBridge::font(font), constraint, ParagraphStyle::LineBreak::WordWrap, maxLines);
    return {size.width, size.height};
}

} // namespace platform
