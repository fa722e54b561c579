#pragma once
// A route drawn over the map through its points, in the colour and width the
// map's delegate gives for it.
#include "platform/map/MapGeometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class MapPolyline {
public:
    using Ptr = std::shared_ptr<MapPolyline>;
    explicit MapPolyline(std::vector<Coordinate> points, std::string title = {})
        : points_(std::move(points)), title_(std::move(title))
    {
    }
    const std::vector<Coordinate>& points() const { return points_; }
    const std::string& title() const { return title_; }

private:
    std::vector<Coordinate> points_;
    std::string title_;
};

} // namespace platform
