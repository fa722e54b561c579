/*
 * Holds a label's text and look, starting as one left-aligned line in the black system font. The
 * setters for text, attributed text and font also ask for a redraw. Text, font, line count and
 * preferred width feed sizeThatFits, which works out the size afresh at each call.
 */
#pragma once
// A view that shows one or more lines of text. Labels do not take touches by
// default, so a tap goes to the view below.
#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Setting it sets the text to its characters; setting the text drops it.
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(const AttributedString& text);
    const Font& font() const { return font_; }
    // Once attributed text is set, a font on its first run takes this one's place in sizeThatFits.
    void setFont(const Font& font)
    {
        font_ = font;
        setNeedsDisplay();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    // Takes a colour, not an optional: once set it can be replaced but not cleared, as with the
    // shadow colour.
    void setHighlightedTextColor(const Color& color) { highlightedTextColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0: as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    // With 1, sizing disregards the offered width; with other counts the text wraps.
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    // sizeThatFits takes no account of this or of the minimum scale factor; it measures at the
    // full font size.
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& color) { shadowColor_ = color; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    // Replaces the width offered to sizeThatFits when above 0 and numberOfLines is not 1; at 0 the
    // offered width holds.
    void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

    // Measured with TextMeasure; wraps at the given width unless one line.
    Size sizeThatFits(Size size) const override;

    // Serves attributed text too, as setAttributedText copies its characters into text_.
    std::string displayText() const override { return text_; }
    std::string describeProperties() const override;

private:
    std::string text_;
    // While this is set, its string equals text_: setText and setAttributedText update the two
    // together.
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    double preferredMaxLayoutWidth_ = 0;
};

} // namespace platform
