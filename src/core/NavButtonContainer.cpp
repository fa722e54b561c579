/*
 * Widens hit testing sideways only: bounds from 0 to 40 with margins 10 and 5 accept x from -10 to
 * 45.
 */
#include "core/NavButtonContainer.h"

namespace hs {

bool NavButtonContainer::pointInside(platform::Point point) const
{
    platform::Rect b = bounds();
    platform::Rect area(b.x() - leftMargin, b.y(), leftMargin + b.width() + rightMargin, b.height());
    return area.contains(point);
}

} // namespace hs
