#pragma once
// Draws the toolkit's self-drawn controls: text fields and text views, switches,
// segmented controls, page dots, progress bars, spinners and the system keys.
typedef struct _cairo cairo_t;

namespace platform {

class View;

class ControlPainter {
public:
    // Draws the view's own content when it is one of those controls; false otherwise.
    static bool draw(cairo_t* cr, const View& view);
};

} // namespace platform
