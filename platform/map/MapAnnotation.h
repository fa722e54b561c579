#pragma once
// A point on the map with a title and a subtitle (a child's position, a school).
#include "platform/map/MapGeometry.h"

#include <memory>
#include <string>

namespace platform {

class MapAnnotation {
public:
    using Ptr = std::shared_ptr<MapAnnotation>;
    MapAnnotation(Coordinate coordinate, std::string title = {}, std::string subtitle = {})
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle))
    {
    }
    virtual ~MapAnnotation() = default;

    Coordinate coordinate() const { return coordinate_; }
    void setCoordinate(Coordinate c) { coordinate_ = c; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    const std::string& subtitle() const { return subtitle_; }
    void setSubtitle(const std::string& s) { subtitle_ = s; }

private:
    Coordinate coordinate_;
    std::string title_;
    std::string subtitle_;
};

} // namespace platform
