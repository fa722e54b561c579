/*
 * Shows the hint through a label laid over the text view. Setting text and the text-change
 * notification both lead to setNeedsDisplay, which runs the base redraw and then drawPlaceholder;
 * that method alone decides whether the label is hidden or laid out anew.
 */
#include "widgets/PlaceholderTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>

namespace hs {

using namespace platform;

PlaceholderTextView::PlaceholderTextView() : PlaceholderTextView(Rect()) { }

PlaceholderTextView::PlaceholderTextView(const Rect& frame) : TextView(frame)
{
    textChanges_ = NotificationCenter::defaultCenter().addObserver(
        TextView::kTextDidChangeNotification, bindWeak(this, &PlaceholderTextView::textChanged));
    setAutoresizesSubviews(false);
    label_ = std::make_shared<Label>();
    label_->setUserInteractionEnabled(false);
    label_->setBackgroundColor(Color::clear());
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    label_->setTextAlignment(TextAlignment::Left);
    label_->setHidden(true);
    addSubview(label_);
}

void PlaceholderTextView::setText(const std::string& text)
{
    // The base has to store the text first, because the redraw reads it back to decide on the
    // hint.
    TextView::setText(text);
    setNeedsDisplay();
}

void PlaceholderTextView::textChanged(const Notification&)
{
    setNeedsDisplay();
}

void PlaceholderTextView::setNeedsDisplay()
{
    TextView::setNeedsDisplay();
    // A redraw requested before the constructor has made the label must skip the hint.
    if (label_)
        drawPlaceholder();
}

void PlaceholderTextView::drawPlaceholder()
{
    // A composition shows where the hint stood: the hint goes while it is there.
    if (!text().empty() || !markedText().empty()) {
        label_->setHidden(true);
        return;
    }
    const double x = Device::currentDevice().systemVersionNumber() >= 7 ? 5 : 10;
    // For bounds of 300 by 100 and an x of 5, the area is 295 wide and 92 high.
    const Rect area(x, 8, bounds().width() - x, bounds().height() - 8);
    label_->setText(placeholder_);
    label_->setFont(font());
    label_->setTextColor(placeholderColor_);
    const double height = TextMeasure::measure(placeholder_, font(), area.width()).height;
    // The height is the measured one, capped by the area: in 92 points a hint of 120 gets 92. The
    // inner max keeps a view lower than 8 points from producing a negative height.
    label_->setFrame(Rect(area.x(), area.y(), area.width(), std::min(height, std::max(0.0, area.height()))));
    label_->setHidden(false);
}

} // namespace hs
