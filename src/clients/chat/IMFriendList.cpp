/*
 * Flattens the nested reply into two lists, both in reply order: groups go to class_members and
 * their members to friends. Afterwards only classid ties a member to its group.
 */
#include "clients/chat/IMFriendList.h"

#include "platform/foundation/Json.h"

namespace hs {

using platform::Json;

namespace {

// Only elements whose "type" is the integer 0 (or its text) are class groups.
bool imFriendListIsGroup(const Json& element)
{
    const Json* type = platform::jsonFind(element, "type");
    if (!type || type->is_null())
        return false;
    // Compared as a double, so 0 and 0.0 match but 0.5 does not; read as an integer, 0.5 would be
    // cut to 0.
    if (type->is_number())
        return type->get<double>() == 0;
    return type->is_string() && type->get<std::string>() == "0";
}

} // namespace

IMFriendList IMFriendList::fromDict(const Json& reply)
{
    IMFriendList list;
    list.type = platform::jsonText(reply, "type");
    const Json* elements = platform::jsonFind(reply, "list");
    if (!elements || !elements->is_array())
        return list;
    for (const auto& element : *elements) {
        // Skipping an element drops its members as well.
        if (!imFriendListIsGroup(element))
            continue;
        IMFriendInfo group = IMFriendInfo::fromDict(element, IMFriendInfo::kGroup);
        const Json* members = platform::jsonFind(element, "memberlist");
        if (members && members->is_array()) {
            for (const auto& member : *members) {
                IMFriendInfo info = IMFriendInfo::fromDict(member, IMFriendInfo::kFriend);
                // A person listed in two groups gets two rows, one with each class id.
                info.classid = group.classid;
                list.friends.push_back(std::move(info));
            }
        }
        // Moved only after the member loop, which still reads group.classid.
        list.class_members.push_back(std::move(group));
    }
    return list;
}

} // namespace hs
