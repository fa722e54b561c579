/*
 * Turns reported positions into map points, dropping those whose coordinates can't be used, so a
 * result may be shorter than its input or empty.
 */
#include "settings/Place.h"

#include "platform/foundation/Json.h"

#include <cmath>

namespace hs {

std::optional<Place> Place::fromPosition(const PositionModel& position, bool withReportTime)
{
    if (position.latitude.empty() || position.longtitude.empty())
        return std::nullopt;
    Place place;
    place.name = position.child_name;
    place.description = position.child_name;
    place.child_dn = position.child_dn;
    if (withReportTime)
        place.reporttime = position.reportDate;
    // Narrowed to float before the range check, so the check sees the values that are kept.
    place.latitude = static_cast<float>(platform::textDoubleValue(position.latitude));
    place.longitude = static_cast<float>(platform::textDoubleValue(position.longtitude));
    // NaN compares false with every limit, so it needs the isfinite test. A latitude of 90 passes,
    // 90.5 is dropped.
    if (!std::isfinite(place.latitude) || !std::isfinite(place.longitude) || std::fabs(place.latitude) > 90
        || std::fabs(place.longitude) > 180)
        return std::nullopt;
    return place;
}

std::vector<Place> Place::placesFrom(const std::vector<PositionModel>& positions, bool withReportTime)
{
    std::vector<Place> places;
    for (const auto& position : positions)
        if (auto place = fromPosition(position, withReportTime))
            places.push_back(std::move(*place));
    return places;
}

} // namespace hs
