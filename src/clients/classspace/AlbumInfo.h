#pragma once
// One album of the service terminal's first-generation class albums.
// Every field is text: a number arrives as its decimal text, a missing key
// leaves the field empty.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumInfo {
public:
    std::string aid;
    std::string url;
    std::string uid;
    std::string name;
    std::string create_time;
    std::string description;
    std::string size;

    static AlbumInfo fromDict(const platform::Json& dict);
};

} // namespace hs
