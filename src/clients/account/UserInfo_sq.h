#pragma once
// The signed-in user of the partner community service. Values are kept as texts
// of what came; an error reply gives a record with empty fields.
#include "clients/account/UserInfo_Class_sq.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class UserInfo_sq {
public:
    std::string sq_id; // "id"
    std::string sq_name; // "name"
    std::string sq_type; // "type"
    std::string sex;
    std::string remote_id;
    std::string province_add;
    std::string nickname;
    std::string profile_url;
    std::string tel;
    std::string login_name;
    std::string dn;
    std::vector<UserInfo_Class_sq> user_class; // "clazz", in the reply's order

    static UserInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
