/*
 * Converts an inline picture's text position and file name to JSON and back under the same two
 * keys, narrowing the position to int.
 */
#include "widgets/InlayImagePlacement.h"

#include "platform/foundation/Json.h"

namespace hs {

InlayImageSpec InlayImageSpec::fromDict(const platform::Json& dict)
{
    InlayImageSpec placement;
    placement.location = int(platform::jsonInt(dict, kLocation));
    placement.fileName = platform::jsonText(dict, kFileName);
    return placement;
}

platform::Json InlayImageSpec::toDict() const
{
    return platform::Json{{kLocation, location}, {kFileName, fileName}};
}

} // namespace hs
