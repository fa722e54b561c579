#pragma once
// One comment on a photo of a first-generation class album.
// Every field is text: a number arrives as its decimal text, a missing key
// leaves the field empty.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class AlbumCommentInfo {
public:
    std::string username;
    std::string comment_id;
    std::string time;
    std::string text;
    std::string source;
    std::string userimage;

    static AlbumCommentInfo fromDict(const platform::Json& dict);
};

} // namespace hs
