#pragma once
// One comment on a voice homework. A missing or null key reads as "", so a
// row never shows a null marker.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class HomeworkComment {
public:
    std::string replyid; // the commenter's login name
    std::string commentid;
    std::string replyusername;
    std::string usertype;
    std::string replycontent;
    std::string replytime;
    std::string user_avatar;

    static HomeworkComment fromDict(const platform::Json& dict);
};

} // namespace hs
