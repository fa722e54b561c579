#pragma once
// One entry of a tab page's menu list: its icon (a bundle image name) and its
// title, with the whole dictionary kept for the keys only the page reads.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class MenuEntry {
public:
    std::string icon;
    std::string name;
    platform::Json dict;

    static MenuEntry fromDict(const platform::Json& dict);
};

} // namespace hs
