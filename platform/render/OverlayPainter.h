#pragma once
// Alerts and action sheets are not views: they show above the window. This
// draws them and finds which of their buttons lies under a point.
#include "platform/ui/Geometry.h"

#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class Window;

class OverlayPainter {
public:
    struct Button {
        std::string title;
        Rect frame; // window coordinates
        std::function<void()> tap; // answers the alert or sheet with this button
    };
    // The buttons of the top-most alert (else sheet) up now; empty when none is up.
    static std::vector<Button> buttons(const Window& window);
    static bool isShowing();
    // The top-most alert or sheet shows the text (title, message or a button).
    static bool shows(const std::string& text);
    static void draw(cairo_t* cr, const Window& window);
    // Taps the button under the point; true when an overlay is up (it takes
    // every touch, on a button or not).
    static bool tapAt(const Window& window, Point point);
};

} // namespace platform
