#pragma once
// One class of the signed-in community user; its id is the "class_id" of the album
// and net-disk calls.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/CommunityUserInfoSchool.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class CommunityUserInfoClazz {
public:
    std::string id;
    CommunityUserInfoSchool school;
    std::string css_style;
    int type = 0;
    int available_space = 0;
    std::string province_add;
    std::string grade_name;
    int template_id = 0;
    int qln_flag = 0;
    int display_order = 0;
    std::string create_at;
    std::string name;
    int remote_id = 0;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<CommunityUserInfoClazz> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static CommunityUserInfoClazz fromMapped(const platform::Json& mapped);
};

} // namespace hs
