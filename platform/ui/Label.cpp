/*
 * Keeps a label's plain and attributed text in step, and measures the plain string for sizing.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

namespace platform {

Label::Label()
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

Label::Label(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(const std::string& text)
{
    text_ = text;
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text)
{
    attributedText_ = text;
    text_ = text.string();
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const
{
    // One line passes width 0, so it is not wrapped. Otherwise a preferred width above 0 overrides
    // the offered one: 200 preferred and 320 offered gives 200.
    double width
        = numberOfLines_ == 1 ? 0 : (preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : size.width);
    Font font = font_;
    // Only the first run's font counts; later runs are measured in it too.
    if (attributedText_ && !attributedText_->runs().empty()
        && attributedText_->runs().front().attributes.font)
        font = *attributedText_->runs().front().attributes.font;
    return TextMeasure::measure(text_, font, width, numberOfLines_);
}

std::string Label::describeProperties() const
{
    std::string out = "font=" + font_.toString() + " color=" + textColor_.toString();
    if (numberOfLines_ != 1)
        out += " lines=" + std::to_string(numberOfLines_);
    return out;
}

} // namespace platform
