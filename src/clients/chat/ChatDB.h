#pragma once
// The chat contact store: table "IMContact_new" of the one local database, the
// class groups ("group" rows) and their members ("friend" rows, one per group a
// member is listed under, with that group's class id) per login name. Every
// statement runs on the database queue with its values bound.
#include "clients/chat/ChatGroup.h"
#include "clients/chat/IMClientGroupItem.h"
#include "clients/chat/IMFriendInfo.h"
#include "clients/chat/IMFriendList.h"
#include "clients/chat/IMGoupInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace hs {

class ChatDB {
public:
    static constexpr const char* kTableName = "IMContact_new";

    // Creates the table when missing.
    void createDataBase();
    // Inserts one contact row; false, with "insert failed." on the console, when refused.
    bool saveContactFriend(
        const IMFriendInfo& info, const std::string& contactType, const std::string& user_name);
    // Deletes every contact of a login name.
    void deleteWithName(const std::string& user_name);
    // Replaces the contacts of a login name with a new list (members, then groups)
    // in one transaction: either the whole new list or the old one stays.
    bool replaceContacts(const std::string& user_name, const IMFriendList& list);
    // The groups of a login name (of one class id when it is not empty) with
    // their members, in storage order. The completion runs before this returns.
    void restoreFriendsToArrayListWith(const std::string& user_name, const std::string& classid,
        const std::function<void(std::vector<IMClientGroupItem>& groups)>& completion);
    // Groups ("group": name, id, member count) or contacts ("friend": name, user
    // id, number of groups he is listed under) of a login name.
    std::vector<ChatGroup> findWithContactType(const std::string& user_name, const std::string& contactType);
    // The members listed under a group (by its id).
    std::vector<IMFriendInfo> findWithGroup_id(const std::string& user_name, const std::string& group_id);
    // The name of a group, "" when there is none.
    std::string findNameWithGroup_id(const std::string& user_name, const std::string& group_id);
    // Saves a group record as a contact row: a group by its group id and name,
    // any other type by its user id and name.
    bool saveContactGroup(
        const IMGoupInfo& info, const std::string& contactType, const std::string& user_name);
};

} // namespace hs
