#pragma once
// The map of the child-location screens: the platform's map over the whole
// view, showing the device's own location, with a pin per place; a history
// also draws its path as one line through the places in list order. The map
// is framed around the places it shows.
#include "settings/Place.h"

#include "platform/map/MapView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace hs {

class MapView : public platform::View, public platform::MapViewDelegate {
public:
    // Added to every side of the places' extent, in degrees.
    static constexpr double kRegionMargin = 0.018;
    static constexpr double kRouteWidth = 8;

    // The map is its own map's delegate, so it is made shared.
    static std::shared_ptr<MapView> make(const platform::Rect& frame);
    explicit MapView(const platform::Rect& frame);

    // The region around the places: centred on their extent, which it spans
    // plus the margin. Nothing for no places (the span would be negative).
    static std::optional<platform::CoordinateRegion> regionAround(const std::vector<Place>& places);

    // Pins for the current positions, then the frame; no places change nothing.
    void showPositions(const std::vector<Place>& places);
    // Replaces the pins and the path with those of `places`, then the frame.
    void showHistoryPath(const std::vector<Place>& places);
    void centerMap();
    void updateRouteView();

    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    const std::optional<std::vector<Place>>& routes() const { return routes_; }

    platform::MapOverlayStyle styleForOverlay(platform::MapView&, const platform::MapPolyline&) override;

private:
    void addMarks(const std::vector<Place>& places);
    void frame(const std::vector<Place>& places);

    std::shared_ptr<platform::MapView> mapView_;
    std::optional<std::vector<Place>> routes_;
};

} // namespace hs
