/*
 * Reads and writes a picture spec as JSON; toDict emits the keys that fromDict looks up, so the
 * two must change together.
 */
#include "widgets/InlayImageSpec.h"

#include "platform/foundation/Json.h"

namespace hs {

InlayImageSpec InlayImageSpec::fromDict(const platform::Json& dict)
{
    InlayImageSpec spec;
    spec.location = int(platform::jsonInt(dict, kLocation));
    spec.fileName = platform::jsonText(dict, kFileName);
    return spec;
}

platform::Json InlayImageSpec::toDict() const
{
    return platform::Json{{kLocation, location}, {kFileName, fileName}};
}

} // namespace hs
