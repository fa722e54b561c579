#pragma once
// The reply of a class's school news page: its result and description, and
// one item per element of "msglist" in reply order (none when "msglist" is
// absent, null or no list; elements that are no objects are left out).
#include "clients/news/SchoolNewsInfo.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class SchoolNewsList {
public:
    platform::Json result; // as sent; describe() of it is "1" on success
    std::string desc;
    std::vector<SchoolNewsInfo> list;

    bool succeeded() const { return platform::describe(result) == "1"; }

    static SchoolNewsList fromDict(const platform::Json& dict);

    // Reads the three members of either school news reply into `reply`.
    template<class Reply>
    static Reply readReply(const platform::Json& dict)
    {
        Reply reply;
        if (const platform::Json* result = platform::jsonFind(dict, "result"))
            reply.result = *result;
        reply.desc = platform::jsonText(dict, "desc");
        const platform::Json* items = platform::jsonFind(dict, "msglist");
        if (items && items->is_array())
            for (const auto& item : *items)
                if (item.is_object())
                    reply.list.push_back(decltype(reply.list)::value_type::fromDict(item));
        return reply;
    }
};

} // namespace hs
