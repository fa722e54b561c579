/*
 * Draws a short text in a rounded pill by delegating to one child label. The label holds the text,
 * font and text colour, while the view itself keeps only the pill colour and the alignment.
 * Changes that can alter the pill's size or place ask for a new layout, which takes the frame from
 * badgeRect().
 */
#include "platform/ui/BadgeView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

BadgeView::BadgeView() : BadgeView(Rect()) { }

BadgeView::BadgeView(const Rect& frame) : View(frame), pill_(std::make_shared<Label>())
{
    // Only the pill is painted; the rest of the view's area stays clear and takes no touches.
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    pill_->setTextAlignment(TextAlignment::Center);
    pill_->setTextColor(Color::white());
    pill_->setFont(Font::systemFont(13));
    pill_->setBackgroundColor(badgeColor_);
    pill_->setClipsToBounds(true);
    addSubview(pill_);
}

const std::string& BadgeView::text() const
{
    return pill_->text();
}

void BadgeView::setText(const std::string& text)
{
    pill_->setText(text);
    // Without this an empty text would still show a pill, since the margins alone give it a width
    // of 16.
    pill_->setHidden(text.empty());
    setNeedsLayout();
}

void BadgeView::setBadgeColor(const Color& color)
{
    badgeColor_ = color;
    pill_->setBackgroundColor(color);
}

const Color& BadgeView::textColor() const
{
    return pill_->textColor();
}

void BadgeView::setTextColor(const Color& color)
{
    pill_->setTextColor(color);
}

const Font& BadgeView::font() const
{
    return pill_->font();
}

void BadgeView::setFont(const Font& font)
{
    pill_->setFont(font);
    setNeedsLayout();
}

void BadgeView::setHorizontalAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsLayout();
}

Rect BadgeView::badgeRect() const
{
    const Rect b = bounds();
    // Rounding up keeps a fractional width from clipping the text. A text 30.2 wide gives 31 + 16
    // = 47; in a view 100 wide the centred pill starts at 26.5, a right-aligned one at 53.
    const double textWidth = std::ceil(TextMeasure::measure(text(), font(), 0, 1).width);
    const double w = std::min(b.width(), textWidth + 2 * kMargin);
    double x = (b.width() - w) / 2;
    if (alignment_ == TextAlignment::Left)
        x = 0;
    else if (alignment_ == TextAlignment::Right)
        x = b.width() - w;
    return Rect(x, 0, w, b.height());
}

void BadgeView::layoutSubviews()
{
    const Rect r = badgeRect();
    pill_->setFrame(r);
    // Half the height makes the ends semicircles, so the radius has to follow every change of
    // frame.
    pill_->layer().cornerRadius = r.height() / 2;
}

Size BadgeView::sizeThatFits(Size) const
{
    const Size text = TextMeasure::measure(this->text(), font(), 0, 1);
    // The offered size is ignored. Height is the text's plus 4 but at least 20: a text 17.2 high
    // gives 22, one 12 high gives 20.
    return {std::ceil(text.width) + 2 * kMargin, std::max(20.0, std::ceil(text.height) + 4)};
}

} // namespace platform
