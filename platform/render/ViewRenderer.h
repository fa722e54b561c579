#pragma once
// Draws a view tree with cairo: backgrounds, borders, rounded corners, shadows,
// alpha, transforms, images, text, buttons and bars, and whatever the views
// registered here draw themselves. Output is a PNG or raw pixels at a scale
// (2 for the phone's screen).
#include "platform/render/PixelMemory.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class View;
class Window;

class ViewRenderer {
public:
    // Draws above everything else of a window (alerts, sheets, progress, toasts).
    using OverlayDrawer = std::function<void(cairo_t* cr, const Window& window)>;

    // Views of type V (and of its subclasses without a drawer of their own) draw
    // their own content through `drawer(cr, const V&)` (the context in the view's
    // coordinates, bounds origin at the top-left; subviews follow) instead of the built-in drawing of their
    // type. The type itself is the key, so no name can be missing or misspelt.
    // A second registration for V replaces the first.
    template<class V, class F>
    static void registerContentDrawer(F drawer)
    {
        registerContentDrawer(typeid(V), [drawer = std::move(drawer)](cairo_t* cr, const View& view) {
            auto* typed = dynamic_cast<const V*>(&view);
            if (!typed)
                return false;
            drawer(cr, *typed);
            return true;
        });
    }
    // Draws when the view is of the registered type; false when it is not.
    using TypedDrawer = std::function<bool(cairo_t* cr, const View& view)>;
    static void registerContentDrawer(std::type_index type, TypedDrawer drawer);
    static void registerOverlayDrawer(const std::string& name, OverlayDrawer drawer);

    // Pixels of the view's bounds: premultiplied ARGB, 32 bits a pixel, rows
    // of `width` pixels (width = bounds width × scale, rounded).
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t, PixelAllocator<std::uint32_t>> argb;
        int x = 0, y = 0; // where they start in the whole picture (a region's pixels)
    };
    static Pixels renderPixels(const View& view, double scale = 2);
    // The pixels of a part of a window (`region` in points, widened to whole
    // pixels), the same as those of renderPixels there: only what reaches into
    // the part is drawn (views outside it are skipped). Empty outside the window.
    static Pixels renderWindowRegion(const Window& window, const Rect& region, double scale = 2);
    static std::vector<std::uint8_t> renderPNG(const View& view, double scale = 2);
    static bool writePNG(const View& view, const std::string& path, double scale = 2);

    // Draws `view` (hidden views draw nothing) with its subtree, the context
    // being in its superview's bounds coordinates.
    static void drawView(cairo_t* cr, const View& view);
    // A whole window: black under it, its views, the status bar, the overlays.
    static void drawWindow(cairo_t* cr, const Window& window);
};

} // namespace platform
