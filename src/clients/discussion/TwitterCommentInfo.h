#pragma once
// One comment of the first-generation discussion; comment_id is the comment
// list's paging cursor.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class TwitterCommentInfo {
public:
    std::string username;
    std::string comment_id;
    std::string time;
    std::string text;
    std::string userimage;

    static TwitterCommentInfo fromDict(const platform::Json& dict);
};

} // namespace hs
