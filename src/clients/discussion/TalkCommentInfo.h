#pragma once
// One comment of the second-generation discussion (its time as sent).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class TalkCommentInfo {
public:
    std::string comment_id;
    std::string text;
    std::string time;
    std::string userName;
    std::string userURL; // "userimage"
    std::string userID;

    static TalkCommentInfo fromDict(const platform::Json& dict);
};

} // namespace hs
