#pragma once
// Places on the map: coordinates in degrees, spans and regions.
namespace platform {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
    bool isValid() const
    {
        return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
    }
};

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
    // About `meters` across in each direction around the centre.
    static CoordinateRegion aroundCenter(Coordinate center, double latitudeMeters, double longitudeMeters);
};

} // namespace platform
