/*
 * Keeps the current page within the page count in both setters and steps it when a touch lifts
 * inside; only that step sends ValueChanged.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    // With no pages the upper bound stays 0, never -1. Going from 5 pages to 2 moves index 4 to 1.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
}

void PageControl::setCurrentPage(int page)
{
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
}

void PageControl::endTracking(const Touch& touch)
{
    if (!isTouchInside() || pages_ < 2)
        return;
    Point p = touch.locationIn(this);
    int next = p.x >= bounds().width() / 2 ? current_ + 1 : current_ - 1;
    if (next < 0 || next >= pages_)
        return;
    current_ = next;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Size PageControl::sizeThatFits(Size) const
{
    return {pages_ > 0 ? 16.0 * pages_ : 0, 37};
}

std::string PageControl::describeProperties() const
{
    return "page " + std::to_string(current_ + 1) + "/" + std::to_string(pages_);
}

} // namespace platform
