#pragma once
// `InlayImageSpec`: one inline picture of a parsed markup text: the placeholder
// character's UTF-16 index in the text and the bundle image drawn over it.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class InlayImageSpec {
public:
    static constexpr const char* kLocation = "location";
    static constexpr const char* kFileName = "fileName";

    int location = 0;
    std::string fileName;

    static InlayImageSpec fromDict(const platform::Json& dict);
    platform::Json toDict() const;

    bool operator==(const InlayImageSpec&) const = default;
};

} // namespace hs
