/*
 * Builds the annotation from the place first; the base is initialised before place_, so the place
 * is moved from only after its fields were read.
 */
#include "settings/PlaceMark.h"

namespace hs {

PlaceMark::PlaceMark(Place place)
    : platform::MapAnnotation({static_cast<double>(place.latitude), static_cast<double>(place.longitude)},
          place.name, place.reporttime),
      place_(std::move(place))
{
}

} // namespace hs
