/*
 * Copies a sign-in reply into a plain record key by key, and hands the whole reply to UserInfo for
 * the list of children.
 */
#include "core/OAuthToken_new.h"

#include "core/UserInfo.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonInt;
using platform::jsonText;

OAuthToken_new OAuthToken_new::fromDict(const platform::Json& dict)
{
    OAuthToken_new t;
    t.result = static_cast<std::int32_t>(jsonInt(dict, "result"));
    t.desc = jsonText(dict, "desc");
    t.accessToken = jsonText(dict, "access_token");
    t.refreshToken = jsonText(dict, "refresh_token");
    // Unlike the names, `id`, `type` and `classid` are looked up as raw JSON values and turned
    // into text by describe().
    t.id = describe(jsonFind(dict, "id"));
    t.name = jsonText(dict, "name");
    t.type = describe(jsonFind(dict, "type"));
    t.classid = describe(jsonFind(dict, "classid"));
    t.clazzname = jsonText(dict, "clazzname");
    t.parentClazz = UserInfo::parentClazzList(dict);
    return t;
}

} // namespace hs
