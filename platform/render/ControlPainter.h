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
    // The radius of the rounded border a text field draws (its background follows it).
    static constexpr double kRoundedFieldRadius = 5;
};

} // namespace platform
