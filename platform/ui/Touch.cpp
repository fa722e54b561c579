/*
 * Converts a touch's stored window points into a view's coordinates, or returns them unchanged
 * when no view is given.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationIn(const View* v) const
{
    return v ? v->convertPointFromView(location, nullptr) : location;
}

Point Touch::previousLocationIn(const View* v) const
{
    return v ? v->convertPointFromView(previousLocation, nullptr) : previousLocation;
}

} // namespace platform
