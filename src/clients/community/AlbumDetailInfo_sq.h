#pragma once
// One photo of an older community album ("getalbumsdetail"). `view_count`,
// `href` and `text` are never filled from a reply.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumDetailInfo_sq {
public:
    std::string aid;
    std::string caption;
    std::string comment_count;
    std::string pid;
    std::string time;
    std::string uid;
    std::string url_head;
    std::string url_large;
    std::string url_tiny;
    std::string source;
    std::string view_count;
    std::string href;
    std::string text;

    static AlbumDetailInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
