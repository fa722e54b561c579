/*
 * Copies fixed keys of a parsed reply into a UserInfo: fromDict reads the single values, then
 * passes the same object to parentClazzList, which callers can also use alone to get just the
 * class records.
 */
#include "core/UserInfo.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonInt;
using platform::jsonText;

UserInfo UserInfo::fromDict(const platform::Json& dict)
{
    UserInfo u;
    u.result = jsonInt(dict, "result");
    u.ret = jsonInt(dict, "ret");
    u.desc = jsonText(dict, "desc");
    u.m_strAccessToken = ParentClazz::textAsSent(dict, "access_token");
    u.expeires_in = jsonInt(dict, "expires_in");
    u.user_id = jsonInt(dict, "id");
    u.user_name = ParentClazz::textAsSent(dict, "name");
    u.tel = jsonText(dict, "tel");
    u.grade = jsonText(dict, "grade");
    u.type = describe(jsonFind(dict, "type"));
    u.m_strClzzName = ParentClazz::textAsSent(dict, "clazzname");
    u.m_classId = jsonInt(dict, "classid");
    u.parentClazz = parentClazzList(dict);
    return u;
}

std::vector<ParentClazz> UserInfo::parentClazzList(const platform::Json& dict)
{
    std::vector<ParentClazz> list;
    const platform::Json* value = jsonFind(dict, "parentclazz");
    // The pointer is tested before is_array() because a missing key gives null; either case ends
    // in an empty list and the rest of the record is still filled.
    if (value == nullptr || !value->is_array())
        return list;
    list.reserve(value->size());
    for (const platform::Json& element : *value)
        list.push_back(ParentClazz::fromDict(element));
    return list;
}

} // namespace hs
