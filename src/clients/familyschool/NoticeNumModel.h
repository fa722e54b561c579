#pragma once
// The per-kind message counts of "getnoticenum", read by the mapper: a reply that
// lacks one of the nine fields (or holds one that does not convert) is no record.
#include "platform/foundation/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hs {

class NoticeNumModel {
public:
    std::string desc;
    std::uint64_t score_count = 0;
    std::uint64_t homework_count = 0;
    std::uint64_t homemsg_count = 0;
    std::uint64_t result = 0;
    std::uint64_t jobmsg_count = 0;
    std::uint64_t notice_count = 0;
    std::uint64_t remark_count = 0;
    std::uint64_t safemsg_count = 0;

    static std::optional<NoticeNumModel> fromDict(const platform::Json& dict);
};

} // namespace hs
