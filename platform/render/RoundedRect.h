#pragma once
// The rounded-rectangle path the painters fill, stroke and clip with.
typedef struct _cairo cairo_t;

namespace platform {

class RoundedRect {
public:
    // Adds a closed sub-path for the rectangle with corners of radius `r`, kept
    // between 0 and half the shorter side (a plain rectangle at 0).
    static void addPath(cairo_t* cr, double x, double y, double w, double h, double r);
};

} // namespace platform
