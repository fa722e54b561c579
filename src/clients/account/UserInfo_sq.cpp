/*
 * Copies a partner community reply into a flat user record, then turns the entries of its class
 * list into records of their own.
 */
#include "clients/account/UserInfo_sq.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

UserInfo_sq UserInfo_sq::fromDict(const platform::Json& dict)
{
    using platform::jsonText;
    UserInfo_sq user;
    user.sq_id = jsonText(dict, "id");
    user.sq_name = jsonText(dict, "name");
    user.sq_type = jsonText(dict, "type");
    user.sex = jsonText(dict, "sex");
    user.remote_id = jsonText(dict, "remote_id");
    user.province_add = jsonText(dict, "province_add");
    user.nickname = jsonText(dict, "nickname");
    user.profile_url = jsonText(dict, "profile_url");
    user.tel = jsonText(dict, "tel");
    user.login_name = jsonText(dict, "login_name");
    user.dn = jsonText(dict, "dn");
    // A missing "clazz", or one that is not a list, leaves user_class empty and the fields above
    // intact. No entry is filtered out, so the sizes match.
    if (const platform::Json* classes = platform::jsonFind(dict, "clazz"); classes && classes->is_array())
        for (const auto& entry : *classes)
            user.user_class.push_back(UserInfo_Class_sq::fromDict(entry));
    return user;
}

} // namespace hs
