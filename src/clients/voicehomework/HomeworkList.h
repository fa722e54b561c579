#pragma once
// The reply of "homeworklist": its result and description, and the homework
// in reply order (none when "msglist" is missing, null or no list).
#include "clients/voicehomework/HomeworkEntity.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

// The records of a reply's "msglist", in order; none when it is missing, null or no list.
template<class Item>
std::vector<Item> homeworkItems(const platform::Json& dict)
{
    std::vector<Item> items;
    const platform::Json* entries = platform::jsonFind(dict, "msglist");
    if (entries && entries->is_array())
        for (const auto& entry : *entries)
            items.push_back(Item::fromDict(entry));
    return items;
}

class HomeworkList {
public:
    std::string result; // "%@" form; "1" is success whether sent as number or text
    platform::Json desc; // as sent
    std::vector<HomeworkEntity> homeworkList;

    static HomeworkList fromDict(const platform::Json& dict);
};

} // namespace hs
