#pragma once
// Converts the view toolkit's text values into those of the text layout.
#include "platform/render/AttributedText.h"

namespace platform {

class AttributedString;
class Color;
class Font;
enum class LineBreakMode;
enum class TextAlignment;

class TextBridge {
public:
    static TextFont font(const Font& font);
    static TextColor color(const Color& color);
    static ParagraphStyle::Alignment alignment(TextAlignment alignment);
    static ParagraphStyle::LineBreak lineBreak(LineBreakMode mode);
    // `base` gives what the string's runs leave unset (a label's font, colour,
    // alignment). An inline picture becomes a run delegate whose reference is the image.
    static AttributedText attributedText(const AttributedString& string, const TextStyle& base);
    static AttributedText plainText(const std::string& text, const Font& font, const Color& color,
        TextAlignment alignment, LineBreakMode mode);
};

} // namespace platform
