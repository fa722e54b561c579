#include "core/AttributedStringHelper.h"

namespace hs {

void AttributedStringHelper::addFontAttribute(
    platform::AttributedString& text, const platform::Font& font, platform::TextRange range)
{
    platform::TextAttributes attributes;
    // A named font's weight follows from its name, as the layout engine reads it.
    attributes.font = font.isSystem() ? font : platform::Font::named(font.name(), font.pointSize());
    text.addAttributes(range, attributes);
}

} // namespace hs
