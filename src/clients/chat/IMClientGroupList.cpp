/*
 * Turns the group list reply into its code, value and groups, each "list" element parsed by
 * IMClientGroupItem in the reply's order.
 */
#include "clients/chat/IMClientGroupList.h"

#include "platform/foundation/Json.h"

namespace hs {

IMClientGroupList IMClientGroupList::fromDict(const platform::Json& reply)
{
    IMClientGroupList groups;
    groups.code = platform::jsonText(reply, "code");
    groups.value = platform::jsonText(reply, "value");
    const auto* list = platform::jsonFind(reply, "list");
    // Groups of every "type" are kept here, while IMFriendList keeps only type 0.
    if (list && list->is_array())
        for (const auto& group : *list)
            groups.list.push_back(IMClientGroupItem::fromDict(group));
    return groups;
}

} // namespace hs
