#pragma once
// Turns a small tag markup into attributed text in which each image tag is one
// invisible placeholder character reserving a 20 × 20 box for an inline
// picture (16 above the baseline, 4 below), and lists those pictures. A parser
// is meant for one text: `images()` keeps growing with every parse.
#include "widgets/InlayImagePlacement.h"

#include "platform/ui/AttributedString.h"

#include <string>
#include <string_view>
#include <vector>

namespace hs {

class MarkupParser {
public:
    static constexpr double kFontSize = 20;
    static constexpr double kImageAscent = 16;
    static constexpr double kImageDescent = 4;
    static constexpr double kImageWidth = 20;

    MarkupParser();

    const std::string& font() const { return font_; }
    void setFont(const std::string& font) { font_ = font; }
    // Kept, not applied: no caller colours parsed text through the parser.
    const platform::Color& color() const { return color_; }
    void setColor(const platform::Color& color) { color_ = color; }
    const platform::Color& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const platform::Color& color) { strokeColor_ = color; }
    float strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(float width) { strokeWidth_ = width; }
    const platform::AttributedString& string() const { return string_; }
    void setString(const platform::AttributedString& string) { string_ = string; }
    const std::vector<InlayImageSpec>& images() const { return images_; }
    void setImages(std::vector<InlayImageSpec> images) { images_ = std::move(images); }

    // Text pieces in the parser's font at 20 points; an "img" tag's src values
    // become placeholders; other tags vanish. "&lt;", "&gt;", "&quot;" and
    // "&amp;" in text read as the characters they stand for.
    platform::AttributedString attrStringFromMarkup(const std::string& markup);

    // The markup of a message as screens show it: the message's own text escaped
    // (so a "<" in it stays text and cannot open a tag) and each emoji code an
    // image tag of its token.
    // One pass over the text: a bracket with no close, or longer than any code,
    // is text, found once however many openers precede it.
    static std::string markupFromText(const std::string& text);
    // The pieces the parser reads in turn: text up to and including the next tag
    // ("<" and at least one character up to the first ">"), or the rest. One pass.
    static std::vector<std::string_view> markupPieces(std::string_view markup);
    static std::string escapeText(const std::string& text);

private:
    std::string font_ = "ArialMT";
    platform::Color color_ = platform::Color::black();
    platform::Color strokeColor_ = platform::Color::white();
    float strokeWidth_ = 0;
    platform::AttributedString string_;
    std::vector<InlayImageSpec> images_;
};

} // namespace hs
