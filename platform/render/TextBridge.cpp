/*
 * Turns the toolkit's fonts, colours, alignments and strings into the layout engine's types. Most
 * conversions are passed on to TextMeasure and TextLayout; the line break mapping is done here,
 * and plainText combines the single converters into one style for a whole string.
 */
#include "platform/render/TextBridge.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

namespace platform {

TextFont TextBridge::font(const Font& font)
{
    return TextMeasure::textFont(font);
}

TextColor TextBridge::color(const Color& color)
{
    return TextLayout::engineColor(color);
}

ParagraphStyle::Alignment TextBridge::alignment(TextAlignment alignment)
{
    return TextLayout::engineAlignment(alignment);
}

ParagraphStyle::LineBreak TextBridge::lineBreak(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::WordWrap:
        return ParagraphStyle::LineBreak::WordWrap;
    case LineBreakMode::CharWrap:
        return ParagraphStyle::LineBreak::CharWrap;
    case LineBreakMode::Clip:
        return ParagraphStyle::LineBreak::Clip;
    case LineBreakMode::TruncateHead:
        return ParagraphStyle::LineBreak::TruncateHead;
    case LineBreakMode::TruncateTail:
        return ParagraphStyle::LineBreak::TruncateTail;
    case LineBreakMode::TruncateMiddle:
        return ParagraphStyle::LineBreak::TruncateMiddle;
    }
    // Reached only by a value outside the listed modes, which then wraps by words.
    return ParagraphStyle::LineBreak::WordWrap;
}

AttributedText TextBridge::attributedText(const AttributedString& string, const TextStyle& base)
{
    return TextLayout::engineText(string, base);
}

// The short parameter names matter: a parameter called `font` or `alignment` would hide the
// converter of that name called in the body.
AttributedText TextBridge::plainText(
    const std::string& text, const Font& f, const Color& c, TextAlignment a, LineBreakMode mode)
{
    TextStyle style;
    style.font = font(f);
    style.color = color(c);
    style.paragraph = ParagraphStyle{alignment(a), lineBreak(mode), 0};
    return AttributedText(text, style);
}

} // namespace platform
