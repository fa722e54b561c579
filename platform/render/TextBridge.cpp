#include "platform/render/TextBridge.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextMeasure.h"

namespace platform {

TextFont TextBridge::font(const Font& font)
{
    return TextMeasure::textFont(font);
}

TextColor TextBridge::color(const Color& color)
{
    return {color.red(), color.green(), color.blue(), color.alpha()};
}

ParagraphStyle::Alignment TextBridge::alignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return ParagraphStyle::Alignment::Left;
    case TextAlignment::Center:
        return ParagraphStyle::Alignment::Center;
    case TextAlignment::Right:
        return ParagraphStyle::Alignment::Right;
    case TextAlignment::Justified:
        return ParagraphStyle::Alignment::Justified;
    case TextAlignment::Natural:
        break;
    }
    return ParagraphStyle::Alignment::Natural;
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
    return ParagraphStyle::LineBreak::WordWrap;
}

AttributedText TextBridge::attributedText(const AttributedString& string, const TextStyle& base)
{
    AttributedText text(string.string(), base);
    for (const auto& run : string.runs()) {
        const TextAttributes& a = run.attributes;
        TextStyle style;
        if (a.font)
            style.font = font(*a.font);
        if (a.color)
            style.color = color(*a.color);
        if (a.underline)
            style.underline = 1;
        if (!a.link.empty())
            style.link = a.link;
        if (a.attachment) {
            Size size = a.attachmentSize;
            if (size.width <= 0 || size.height <= 0)
                size = a.attachment->size();
            style.runDelegate
                = RunDelegate{size.height, 0, size.width, std::const_pointer_cast<Image>(a.attachment)};
        }
        if (a.alignment || a.lineSpacing > 0) {
            ParagraphStyle paragraph = base.paragraph.value_or(ParagraphStyle{});
            if (a.alignment)
                paragraph.alignment = alignment(*a.alignment);
            paragraph.lineSpacing = a.lineSpacing;
            style.paragraph = paragraph;
        }
        text.addAttributes(style, {run.range.location, run.range.length});
    }
    return text;
}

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
