#pragma once
// One post of the first-generation class discussion. The o_* fields describe
// the post it forwards; a post forwards another when o_twid is not "0" (or
// empty).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class TwiterInfo {
public:
    std::string comment_count;
    std::string forward_count;
    std::string message; // with emoticon codes ("[微笑]")
    std::string time;
    std::string twid; // "id": the list's paging cursor
    std::string username;
    std::string org;
    std::string userimage;
    std::string imgurl;
    std::string clazz_name;
    std::string o_comment_count;
    std::string o_forward_count;
    std::string o_message;
    std::string o_time;
    std::string o_username;
    std::string o_org;
    std::string o_imgurl;
    std::string o_clazz_name;
    std::string o_twid; // "o_id"

    bool isForward() const { return !o_twid.empty() && o_twid != "0"; }

    static TwiterInfo fromDict(const platform::Json& dict);
};

} // namespace hs
