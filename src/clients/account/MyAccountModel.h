#pragma once
// One service account bound to the user-centre account, as the binding query
// lists it. Values are kept as texts of what came; "isbind" is read the way
// the platform reads an integer (the number 1 or the text "1" mark the account
// the current sign-in uses).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class MyAccountModel {
public:
    std::string userImg;
    std::string qln_nick_name;
    int isbind = 0;
    std::string user_type; // "1" a teacher, anything else a parent
    std::string qln_user_id;
    bool hasQlnUserId = false;
    std::string open_id;
    std::string user_id;

    static MyAccountModel fromDict(const platform::Json& dict);
    bool isTeacher() const { return user_type == "1"; }
};

} // namespace hs
