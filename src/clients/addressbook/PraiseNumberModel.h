#pragma once
// The reply of "getpraisenum": a parent's teachers with their like counts, read
// by the mapper; a reply without "result", "desc" or "msglist" gives no record.
#include "clients/addressbook/PraiseClassModel.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class PraiseNumberModel {
public:
    std::string result;
    std::string desc;
    std::vector<PraiseClassModel> msglist; // reply order

    static std::optional<PraiseNumberModel> fromDict(const platform::Json& dict);
};

} // namespace hs
