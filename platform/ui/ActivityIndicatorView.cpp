/*
 * Keeps the spinning flag and the hidden state of the view in step, and derives its size from the
 * style.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    Size s = sizeThatFits({});
    setFrame(Rect(Point{}, s));
    // Matches the initial state: not spinning, and hidden when stopped.
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style)
{
    style_ = style;
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool on)
{
    hidesWhenStopped_ = on;
    // While spinning, only the flag changes; stopAnimating() applies it later.
    if (!animating_)
        setHidden(on);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

} // namespace platform
