#pragma once
// One photo of a first-generation class album.
// Every field is text: a number arrives as its decimal text, a missing key
// leaves the field empty.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumDetailInfo {
public:
    std::string aid;
    std::string pid;
    std::string uid;
    std::string url_tiny;
    std::string url_head;
    std::string url_large;
    std::string caption;
    std::string time;
    std::string comment_count;
    std::string source;

    static AlbumDetailInfo fromDict(const platform::Json& dict);
};

} // namespace hs
