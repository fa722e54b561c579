#pragma once
// Pictures of views for the layers above the views that may not draw
// themselves (screens that keep a snapshot of a thumbnail). The drawing layer
// installs the painter (StandInDrawers::install); until then there is none.
#include "platform/ui/Image.h"

#include <functional>

namespace platform {

class View;

class ViewSnapshot {
public:
    using Painter = std::function<ImagePtr(const View& view, double scale, bool opaque)>;

    static void install(Painter painter);
    // The view's bounds as a picture at `scale` (0: the screen's), white below
    // it when opaque; nullptr without a painter.
    static ImagePtr snapshot(const View& view, double scale = 0, bool opaque = false);
};

} // namespace platform
