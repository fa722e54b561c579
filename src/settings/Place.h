#pragma once
// One point the child-location screens show: a child's reported position. The
// coordinates are single-precision degrees, as the screens keep them.
#include "clients/community/PositionModel.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class Place {
public:
    std::string name;
    std::string description;
    std::string child_dn;
    std::string reporttime;
    float latitude = 0;
    float longitude = 0;

    // The point of a position: both texts read as their leading number (0 when
    // there is none). Nothing when a coordinate text is empty, or when the
    // numbers are no place on earth (they would throw the map's frame off).
    static std::optional<Place> fromPosition(const PositionModel& position, bool withReportTime);
    // The points of a reply, in reply order.
    static std::vector<Place> placesFrom(const std::vector<PositionModel>& positions, bool withReportTime);
};

} // namespace hs
