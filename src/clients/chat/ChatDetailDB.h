#pragma once
// The chat message store: table "IMChatDetail_2" of the one local database, one
// row per message sent or received, kept per signed-in user and conversation (a
// one-to-one conversation by the other side's id with an empty group id, a group
// conversation by its group id). Every statement runs on the database queue with
// its values bound; histories come ordered by time stamp, then row number, and
// are read a page at a time through an index, so a read costs the same however
// long the conversation has grown.
#include "clients/chat/ChatDetailInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class ChatDetailDB {
public:
    static constexpr const char* kTableName = "IMChatDetail_2";
    // The rows of one history read: a few screens of messages.
    static constexpr int kPageSize = 30;

    // Creates the table when missing.
    void createDataBase();
    // Inserts one row (unread 1); false, with "insert failed. <error>" on the console, when refused.
    bool saveChatDetail(const ChatDetailInfo& info, const std::string& user_name);
    // All of them in one transaction (one write to disk), or none; with `uids`,
    // the rows' uids in the order of `infos`.
    bool saveChatDetails(const std::vector<ChatDetailInfo>& infos, const std::string& user_name,
        std::vector<long long>* uids = nullptr);
    // What storing a received message the service numbered came to.
    enum class Received { Stored, StoredBefore, Failed };
    // The numbers kept of each user's received messages, newest first: far more
    // than a cut connection or a killed program has the service send again.
    static constexpr long long kReceivedNumbersKept = 1024;
    // Stores a received message that the service numbered `serviceNumber` (its
    // "msg_id") once for `user_name`: its number is kept with it in one
    // transaction (table "IMChatReceived"), and a number kept already stores
    // nothing (StoredBefore), also after the message's row was deleted.
    Received saveReceived(const ChatDetailInfo& info, const std::string& user_name, long long serviceNumber);
    // The message `user_name` sent that is stored as row `uid`, with its uid.
    std::optional<ChatDetailInfo> findSent(long long uid, const std::string& user_name);
    // Deletes the row `uid`.
    bool removeRow(long long uid);
    // One page of a conversation's history, oldest first: its kPageSize latest
    // rows before the row whose uid is `index` (the latest of all when `index` is
    // 0 or less; none when that row is gone), with the uid of the page's first
    // row (-1 when empty), the `index` of the page before it. Each record carries
    // its uid. The completion runs before this returns.
    void fetchChatContentWithLogoname(const std::string& user_name, const std::string& contactId,
        long long index, const std::string& group_id,
        const std::function<void(const std::vector<ChatDetailInfo>& list, long long firstUid)>& completion);
    // A conversation's rows stored after the row `afterUid` (uids grow with each
    // insert), in the order stored, each with its uid; and the table's last uid
    // at that moment, the `afterUid` of the next call. Reads only the rows of the
    // table stored since, whatever their conversation.
    void fetchChatContentAfter(const std::string& user_name, const std::string& contactId,
        const std::string& group_id, long long afterUid,
        const std::function<void(const std::vector<ChatDetailInfo>& list, long long lastUid)>& completion);
    // The uid of the newest row stored (0 when none was).
    long long lastUid();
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
