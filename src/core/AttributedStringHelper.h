#pragma once
// Font runs on attributed texts.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

namespace hs {

class AttributedStringHelper {
public:
    // Sets over `range` (UTF-16 units, cut at the end of the text) the layout font
    // made from the font's name and point size; the system fonts keep their weight.
    static void addFontAttribute(
        platform::AttributedString& text, const platform::Font& font, platform::TextRange range);
};

} // namespace hs
