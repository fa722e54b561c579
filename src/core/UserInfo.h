#pragma once
// The reply of the service sign-in ("login2") and of "getuserinfo".
#include "core/ParentClazz.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class UserInfo {
public:
    long long result = 0;
    long long ret = 0;
    std::string desc;
    // Texts "as sent" are nothing when the reply lacks them (stores remove the key then).
    std::optional<std::string> m_strAccessToken; // "access_token"
    long long expeires_in = 0; // "expires_in"
    long long user_id = 0; // "id"
    std::optional<std::string> user_name; // "name"
    std::string tel;
    std::string grade;
    std::string type; // "type" as text: "1" teacher, "3" parent; "(null)" when absent
    std::optional<std::string> m_strClzzName; // "clazzname"
    long long m_classId = 0; // "classid"
    std::vector<ParentClazz> parentClazz;

    static UserInfo fromDict(const platform::Json& dict);

    // One record per element of a list value; nothing for null, absent or any other value.
    static std::vector<ParentClazz> parentClazzList(const platform::Json& dict);
};

} // namespace hs
