#pragma once
// The map annotation of one place: titled with the place's name, with its
// report time below; the coordinate is the place's, fixed when the mark is made.
#include "settings/Place.h"

#include "platform/map/MapAnnotation.h"

namespace hs {

class PlaceMark : public platform::MapAnnotation {
public:
    explicit PlaceMark(Place place);

    const Place& place() const { return place_; }

private:
    Place place_;
};

} // namespace hs
