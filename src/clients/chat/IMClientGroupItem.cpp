/*
 * Builds a class group from one JSON object, handing each "memberlist" element to IMClientMember,
 * and duplicates an existing group with its header closed.
 */
#include "clients/chat/IMClientGroupItem.h"

#include "platform/foundation/Json.h"

namespace hs {

IMClientGroupItem IMClientGroupItem::fromDict(const platform::Json& group)
{
    IMClientGroupItem item;
    item.classid = platform::jsonInt(group, "classid");
    item.count = platform::jsonText(group, "count");
    item.desc = platform::jsonText(group, "desc");
    item.itemid = platform::jsonText(group, "id");
    item.name = platform::jsonText(group, "name");
    item.role = platform::jsonText(group, "role");
    item.type = platform::jsonText(group, "type");
    // A missing, null or non-array "memberlist" leaves the vector empty; the group is still
    // returned.
    const auto* members = platform::jsonFind(group, "memberlist");
    if (members && members->is_array())
        for (const auto& member : *members)
            item.memberList.push_back(IMClientMember::fromDict(member));
    return item;
}

IMClientGroupItem IMClientGroupItem::copy() const
{
    // Copying the whole object takes in fields added later too; only the header flag needs a
    // reset.
    IMClientGroupItem other = *this;
    other.opened_ = false;
    return other;
}

} // namespace hs
