#pragma once
// The chat outbox's store: table "IMChatOutbox" of the one local database, one
// row per outgoing message the chat service has not yet said it stored (the
// message store's table holds only what it did). A row keeps the message as it
// will be stored, the phone's own id for it (sent with every copy of it, so the
// service stores a copy sent again once), the local file of a picture or voice
// message, the voice length, and whether it is still on its way or failed.
// Every statement runs on the database queue with its values bound. A message
// the chat service refused stays here failed, with the service's reason.
#include "clients/chat/ChatDetailInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class ChatOutboxDB {
public:
    static constexpr const char* kTableName = "IMChatOutbox";
    enum State { Sending = 1, Failed = 2 };

    struct Entry {
        long long uid = 0;
        std::string user_name;
        // The message as it will be stored; for a picture or voice message its
        // content is empty until the upload gave the address.
        ChatDetailInfo info;
        // The phone's own id for the message: 32 hex digits drawn at random when
        // the row is made, kept through retries and restarts.
        std::string key;
        std::string file; // the picture or voice file to upload
        double voiceTime = 0;
        int state = Sending;
        // Why the chat service refused it (shown with its failed mark); empty
        // for one that failed on its way (an upload).
        std::string reason;
    };

    // Creates the table when missing.
    void createDataBase();
    // Inserts the entry (with a fresh key when it has none); its uid, or nothing when refused.
    std::optional<long long> add(const Entry& entry);
    std::optional<Entry> find(long long uid);
    // The entry of `user_name` the phone gave the id `key`.
    std::optional<Entry> findKey(const std::string& user_name, const std::string& key);
    // A user's entries in the order they were made.
    std::vector<Entry> entriesOf(const std::string& user_name);
    // One conversation's entries: a group's by its id, else a person's rows without a group id.
    std::vector<Entry> conversation(
        const std::string& user_name, const std::string& contactId, const std::string& groupId);
    // The entry's state, and the refusal that failed it (none for any other).
    void setState(long long uid, int state, const std::string& reason = {});
    void setContent(long long uid, const std::string& content);
    void setTimestamp(long long uid, const std::string& timestamp);
    void remove(long long uid);
    // Removes the entries of `uids` in one transaction.
    void remove(const std::vector<long long>& uids);
};

} // namespace hs
