#pragma once
// One resource in detail.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ResourceObj {
public:
    int id = 0;
    int res_id = 0;
    int view_count = 0;
    int down_count = 0;
    std::string grade;
    std::string subject;
    std::string res_size;
    std::string version;
    std::string res_url;
    std::string res_info;
    std::string res_type;
    std::string remote_download_path;
    std::string res_name;
    std::string upload_time;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<ResourceObj> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static ResourceObj fromMapped(const platform::Json& mapped);
};

} // namespace hs
