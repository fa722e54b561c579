/*
 * Builds the outline from four corner arcs; cairo_arc itself adds the straight edges joining them.
 */
#include "platform/render/RoundedRect.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

void RoundedRect::addPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Drops the current point, so no stray line runs from an earlier path to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace platform
