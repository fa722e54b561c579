#pragma once
// No map tiles are fetched: the map draws as a plain land colour with a faint
// street grid, its route overlays in the delegate's colours and widths, and
// the device's own location as a blue dot; its markers draw as pins (or their
// pictures) above that.
typedef struct _cairo cairo_t;

namespace platform {

class MapView;
class MapAnnotationView;

class MapPainter {
public:
    static void drawMap(cairo_t* cr, MapView& map);
    static void drawMarker(cairo_t* cr, const MapAnnotationView& marker);
};

} // namespace platform
