#include "widgets/InlayImagePlacement.h"

#include "platform/foundation/Json.h"

namespace hs {

InlayImagePlacement InlayImagePlacement::fromDict(const platform::Json& dict)
{
    InlayImagePlacement placement;
    placement.location = int(platform::jsonInt(dict, kLocation));
    placement.fileName = platform::jsonText(dict, kFileName);
    return placement;
}

platform::Json InlayImagePlacement::toDict() const
{
    return platform::Json{{kLocation, location}, {kFileName, fileName}};
}

} // namespace hs
