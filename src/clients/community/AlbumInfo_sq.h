#pragma once
// One album of the older community album commands ("getalbums"): texts as the
// reply gives them, "" where a key is absent.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumInfo_sq {
public:
    std::string aid;
    std::string url; // the cover
    std::string uid;
    std::string name;
    std::string create_time;
    std::string upload_time;
    std::string location;
    std::string size;
    std::string comment_count;
    std::string desc; // "description"

    static AlbumInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
