#pragma once
// Draws a view tree with cairo: backgrounds, borders, rounded corners, shadows,
// alpha, transforms, images, text, buttons and bars, and whatever the views
// registered here draw themselves. Output is a PNG or raw pixels at a scale
// (2 for the phone's screen).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class View;
class Window;

class ViewRenderer {
public:
    // Draws a view's own content in its bounds (the context is in the view's
    // coordinates, its bounds origin at the top-left); subviews follow by themselves.
    using ContentDrawer = std::function<void(cairo_t* cr, const View& view)>;
    // Draws above everything else of a window (alerts, sheets, progress, toasts).
    using OverlayDrawer = std::function<void(cairo_t* cr, const Window& window)>;

    // Views whose className() is `className` draw through `drawer` instead of
    // the built-in drawing of their type. Later registrations replace earlier ones.
    static void registerContentDrawer(const std::string& className, ContentDrawer drawer);
    static void registerOverlayDrawer(const std::string& name, OverlayDrawer drawer);

    // Pixels of the view's bounds: premultiplied ARGB, 32 bits a pixel, rows
    // of `width` pixels (width = bounds width × scale, rounded).
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> argb;
    };
    static Pixels renderPixels(const View& view, double scale = 2);
    static std::vector<std::uint8_t> renderPNG(const View& view, double scale = 2);
    static bool writePNG(const View& view, const std::string& path, double scale = 2);

    // Draws `view` (hidden views draw nothing) with its subtree, the context
    // being in its superview's bounds coordinates.
    static void drawView(cairo_t* cr, const View& view);
    // A whole window: black under it, its views, the status bar, the overlays.
    static void drawWindow(cairo_t* cr, const Window& window);
};

} // namespace platform
