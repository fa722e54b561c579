#pragma once
// The chat message store: table "IMChatDetail_2" of the one local database, one
// row per message sent or received, kept per signed-in user and conversation (a
// one-to-one conversation by the other side's id with an empty group id, a group
// conversation by its group id). Every statement runs on the database queue with
// its values bound; histories come ordered by time stamp, then row number.
#include "clients/chat/ChatDetailInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace hs {

class ChatDetailDB {
public:
    static constexpr const char* kTableName = "IMChatDetail_2";

    // Creates the table when missing.
    void createDataBase();
    // Inserts one row (unread 1); false, with "insert failed. <error>" on the console, when refused.
    bool saveChatDetail(const ChatDetailInfo& info, const std::string& user_name);
    // All of them in one transaction (one write to disk), or none.
    bool saveChatDetails(const std::vector<ChatDetailInfo>& infos, const std::string& user_name);
    // One conversation's history, with the uid of its first row (-1 when empty);
    // `index` does not change the query. The completion runs before this returns.
    void fetchChatContentWithLogoname(const std::string& user_name, const std::string& contactId,
        long long index, const std::string& group_id,
        const std::function<void(const std::vector<ChatDetailInfo>& list, long long firstUid)>& completion);
    // Marks a one-to-one conversation read, on the database queue.
    void updateUnread(const std::string& user_name, const std::string& contactId);
    // Marks a group conversation read, on the database queue.
    void updateUnreadbygoup(const std::string& user_name, const std::string& groupId);
    // The newest message of each one-to-one conversation, by contact id, with the
    // count of its received unread messages in `unread`.
    void fetchRecentFriendChat(const std::string& user_name,
        const std::function<void(std::vector<ChatDetailInfo>& list)>& completion);
    // Deletes the user's one-to-one rows of a contact id (rows without a group id:
    // a received group message keeps its sender's id there too).
    void deleteWithName(const std::string& contactId, const std::string& user_name);
    // Deletes the signed-in user's one-to-one rows of a contact id, or the rows of a group.
    void deleteWithid(const std::string& contactId);
    void deleteWithGrupid(const std::string& groupId);
    // The user's rows of a contact id in storage order.
    std::vector<ChatDetailInfo> findWithName(const std::string& contactId, const std::string& user_name);
};

} // namespace hs
