#pragma once
// The reply of the terminal command "getresinfo", one flat object: each field
// as the reply gives it ("res_size" null reads as empty text), absent when its
// key is missing.
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace hs {

class StudyResDetail {
public:
    std::optional<std::string> result;
    std::optional<std::string> desc;
    std::optional<std::string> res_id;
    std::optional<std::string> res_name;
    std::optional<std::string> res_info;
    std::optional<std::string> upload_time;
    std::optional<std::string> grade;
    std::optional<std::string> subject;
    std::optional<std::string> version;
    std::optional<std::string> view_count;
    std::optional<std::string> down_count;
    std::optional<std::string> res_type;
    std::optional<std::string> res_size;
    std::optional<std::string> res_url;

    static StudyResDetail fromDict(const platform::Json& dict);
};

} // namespace hs
