/*
 * Turns a size in metres around a centre into a span in degrees.
 */
#include "platform/map/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

CoordinateRegion CoordinateRegion::aroundCenter(
    Coordinate center, double latitudeMeters, double longitudeMeters)
{
    constexpr double kMetersPerDegree = 111320;
    // A degree of longitude shrinks with this cosine: at latitude 60 the longitude span doubles.
    // The floor below keeps the division finite at the poles.
    double lonScale = std::cos(center.latitude * M_PI / 180);
    return {center,
        {latitudeMeters / kMetersPerDegree, longitudeMeters / (kMetersPerDegree * std::max(lonScale, 1e-6))}};
}

} // namespace platform
