#pragma once
// The signed-in community user with its classes; its id is the "uid" of the album,
// photo, comment and net-disk calls. Every field is required.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/CommunityUserInfoClazz.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class JsonMapper;
}

namespace hs {

class CommunityUserInfo {
public:
    int type = 0;
    std::string id;
    std::string profile_url;
    std::string sex;
    std::vector<CommunityUserInfoClazz> clazz;
    std::string province_add;
    std::string login_name;
    std::string name;
    std::string remote_id;
    std::string nickname;
    std::string tel;
    std::string dn;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<CommunityUserInfo> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static CommunityUserInfo fromMapped(const platform::Json& mapped);
};

} // namespace hs
