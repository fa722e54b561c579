#include "clients/chat/ChatDetailDB.h"

#include "core/DatabaseQueue.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace hs {

using platform::Log;

namespace {

const char* const kChatDetailCreate
    = "CREATE TABLE IMChatDetail_2 (uid INTEGER PRIMARY KEY AUTOINCREMENT  NOT NULL,                         "
      "action VARCHAR(100),                         user_name VARCHAR(100),                         "
      "contact_id VARCHAR(100),                         contact_name VARCHAR(100),                         "
      "session_name VARCHAR(100),                         group_id VARCHAR(100),                         "
      "timestamp VARCHAR(100),                         content VARCHAR(500),                         "
      "msg_type VARCHAR(100),                         content_type VARCHAR(100),                         "
      "usertype VARCHAR(100),                         type VARCHAR(100),                         "
      "unread INTEGER DEFAULT 1)";

// The text columns of a record, in this order, after the uid.
const char* const kChatDetailColumns
    = "uid, action, contact_id, contact_name, group_id, session_name, timestamp, "
      "content, msg_type, content_type, usertype, type";

// One-to-one rows have an empty group id (or none). Written as the expression
// the conversation index holds, so that queries on it can use the index.
const char* const kChatDetailNoGroup = "ifnull(group_id, '') = ''";

// The indexes every query here seeks through, added at open to a table of any
// earlier version (its columns stay as the stored files have them): one-to-one
// conversations by contact and time, a contact's rows by unread state, group
// conversations by time and by unread state.
const char* const kChatDetailIndexes
    = "CREATE INDEX IF NOT EXISTS IMChatDetail_2_conversation ON IMChatDetail_2 "
      "(user_name, ifnull(group_id, ''), contact_id, timestamp);"
      "CREATE INDEX IF NOT EXISTS IMChatDetail_2_contact ON IMChatDetail_2 (user_name, contact_id, unread);"
      "CREATE INDEX IF NOT EXISTS IMChatDetail_2_group ON IMChatDetail_2 (user_name, group_id, timestamp);"
      "CREATE INDEX IF NOT EXISTS IMChatDetail_2_group_unread ON IMChatDetail_2 (user_name, group_id, "
      "unread)";

// The service's numbers of the received messages stored, per user, in the
// order stored. A table of its own: the message table keeps the columns the
// stored files have, and a number outlives its message's delete, so a repeat
// of a deleted message does not bring it back.
const char* const kChatReceivedCreate
    = "CREATE TABLE IF NOT EXISTS IMChatReceived (user_name TEXT NOT NULL, msg_id INTEGER NOT NULL, "
      "PRIMARY KEY (user_name, msg_id));"
      "CREATE INDEX IF NOT EXISTS IMChatReceived_order ON IMChatReceived (user_name)";

const char* const kChatDetailInsert
    = "INSERT INTO IMChatDetail_2 (action, user_name, contact_id, contact_name, "
      "group_id, session_name, timestamp, content, msg_type, content_type, usertype, "
      "type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

SqliteArguments chatDetailInsertArguments(const ChatDetailInfo& info, const std::string& user_name)
{
    return {info.action, user_name, info.contact_id, info.contact_name, info.group_id, info.session_name,
        info.timestamp, info.content, info.msg_type, info.content_type, info.usertype, info.type};
}

std::string chatDetailText(const SqliteValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<long long>(&value))
        return std::to_string(*number);
    return {};
}

long long chatDetailNumber(const SqliteValue& value)
{
    if (const auto* number = std::get_if<long long>(&value))
        return *number;
    return 0;
}

ChatDetailInfo chatDetailRecord(const SqliteDatabase::Row& row)
{
    ChatDetailInfo info;
    if (!row.empty())
        info.uid = chatDetailNumber(row.front());
    std::string* fields[]
        = {&info.action, &info.contact_id, &info.contact_name, &info.group_id, &info.session_name,
            &info.timestamp, &info.content, &info.msg_type, &info.content_type, &info.usertype, &info.type};
    for (size_t i = 0; i < std::size(fields) && i + 1 < row.size(); ++i)
        *fields[i] = chatDetailText(row[i + 1]);
    return info;
}

// The terms (after the user name's) that select one conversation: a group's
// rows by its id, else a person's one-to-one rows.
std::string chatDetailConversation(
    const std::string& contactId, const std::string& group_id, SqliteArguments& arguments)
{
    if (!group_id.empty()) {
        arguments.emplace_back(group_id);
        return " AND group_id = ?";
    }
    arguments.emplace_back(contactId);
    return std::string(" AND contact_id = ? AND ") + kChatDetailNoGroup;
}

std::string signedInLoginName()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

} // namespace

void ChatDetailDB::createDataBase()
{
    DatabaseQueue::shared().sync([](SqliteDatabase& db) {
        if (db.tableExists(kTableName)) {
            Log::line("数据库已经存在");
        } else if (db.executeUpdate(kChatDetailCreate)) {
            Log::line("数据库创建成功");
        } else {
            Log::line("数据库创建失败");
            return;
        }
        if (!db.executeStatements(kChatDetailIndexes))
            Log::line("索引创建失败");
        if (!db.executeStatements(kChatReceivedCreate))
            Log::line("数据库创建失败");
    });
}

bool ChatDetailDB::saveChatDetail(const ChatDetailInfo& info, const std::string& user_name)
{
    bool saved = false;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        saved = db.executeUpdate(kChatDetailInsert, chatDetailInsertArguments(info, user_name));
        if (!saved)
            Log::line("insert failed. " + db.lastErrorMessage());
    });
    return saved;
}

ChatDetailDB::Received ChatDetailDB::saveReceived(
    const ChatDetailInfo& info, const std::string& user_name, long long serviceNumber)
{
    Received outcome = Received::Failed;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        const bool stored = db.inTransaction([&] {
            if (!db.executeUpdate("INSERT OR IGNORE INTO IMChatReceived (user_name, msg_id) VALUES (?, ?)",
                    {user_name, serviceNumber}))
                return false;
            if (db.changes() == 0) {
                outcome = Received::StoredBefore;
                return false;
            }
            // The oldest numbers beyond those kept go (the newest first by the order stored).
            return db.executeUpdate(kChatDetailInsert, chatDetailInsertArguments(info, user_name))
                && db.executeUpdate("DELETE FROM IMChatReceived WHERE user_name = ? AND rowid <= "
                                    "(SELECT rowid FROM IMChatReceived WHERE user_name = ? "
                                    "ORDER BY rowid DESC LIMIT 1 OFFSET ?)",
                    {user_name, user_name, kReceivedNumbersKept});
        });
        if (stored)
            outcome = Received::Stored;
        else if (outcome == Received::Failed)
            Log::line("insert failed. " + db.lastErrorMessage());
    });
    return outcome;
}

bool ChatDetailDB::saveChatDetails(
    const std::vector<ChatDetailInfo>& infos, const std::string& user_name, std::vector<long long>* uids)
{
    bool saved = false;
    std::vector<long long> kept;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        saved = db.inTransaction([&] {
            for (const auto& info : infos) {
                if (!saveChatDetail(info, user_name))
                    return false;
                kept.push_back(db.lastInsertRowId());
            }
            return true;
        });
    });
    if (saved && uids)
        *uids = std::move(kept);
    return saved;
}

std::optional<ChatDetailInfo> ChatDetailDB::findSent(long long uid, const std::string& user_name)
{
    std::optional<ChatDetailInfo> found;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        const auto rows = db.executeQuery(std::string("SELECT ") + kChatDetailColumns
                + " FROM IMChatDetail_2 WHERE uid = ? AND user_name = ? AND action = 'send'",
            {uid, user_name});
        if (!rows.empty())
            found = chatDetailRecord(rows.front());
    });
    return found;
}

bool ChatDetailDB::removeRow(long long uid)
{
    bool removed = false;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        removed = db.executeUpdate("DELETE FROM IMChatDetail_2 WHERE uid = ?", {uid});
    });
    return removed;
}

void ChatDetailDB::fetchChatContentWithLogoname(const std::string& user_name, const std::string& contactId,
    long long index, const std::string& group_id,
    const std::function<void(const std::vector<ChatDetailInfo>& list, long long firstUid)>& completion)
{
    // The page is read newest first down the conversation's index (which ends in
    // the time stamp, then the uid) from the row before `index`, and stops after
    // a page: no row beyond it is read, sorted or converted.
    SqliteArguments arguments{user_name};
    std::string sql = std::string("SELECT ") + kChatDetailColumns + " FROM IMChatDetail_2 WHERE user_name = ?"
        + chatDetailConversation(contactId, group_id, arguments);
    std::vector<ChatDetailInfo> list;
    long long firstUid = -1;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        if (index > 0) {
            const auto before = db.executeQuery("SELECT timestamp FROM IMChatDetail_2 WHERE uid = ?", {index});
            if (before.empty())
                return; // that row is gone, and with it the place to read from
            const std::string stamp = chatDetailText(before.front().front());
            sql += " AND timestamp <= ? AND (timestamp < ? OR uid < ?)";
            arguments.insert(arguments.end(), {stamp, stamp, index});
        }
        sql += " ORDER BY timestamp DESC, uid DESC LIMIT " + std::to_string(kPageSize);
        const auto rows = db.executeQuery(sql, arguments);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            list.push_back(chatDetailRecord(*row));
    });
    if (!list.empty())
        firstUid = list.front().uid;
    Log::line("query = " + sql);
    Log::line("uid = " + std::to_string(firstUid));
    if (completion)
        completion(list, firstUid);
}

void ChatDetailDB::fetchChatContentAfter(const std::string& user_name, const std::string& contactId,
    const std::string& group_id, long long afterUid,
    const std::function<void(const std::vector<ChatDetailInfo>& list, long long lastUid)>& completion)
{
    // Through the uids (the table's own order), not the conversation's index:
    // only the rows stored since are read, however long the conversation is.
    SqliteArguments arguments{afterUid, user_name};
    const std::string sql = std::string("SELECT ") + kChatDetailColumns
        + " FROM IMChatDetail_2 NOT INDEXED WHERE uid > ? AND user_name = ?"
        + chatDetailConversation(contactId, group_id, arguments) + " ORDER BY uid";
    std::vector<ChatDetailInfo> list;
    long long last = afterUid;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, arguments))
            list.push_back(chatDetailRecord(row));
        // Uids are never given again: a delete leaves the last one where it was.
        last = std::max(last, lastUid());
    });
    if (completion)
        completion(list, last);
}

long long ChatDetailDB::lastUid()
{
    long long last = 0;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        const auto rows = db.executeQuery("SELECT max(uid) FROM IMChatDetail_2");
        if (!rows.empty())
            last = chatDetailNumber(rows.front().front());
    });
    return last;
}

void ChatDetailDB::updateUnread(const std::string& user_name, const std::string& contactId)
{
    DatabaseQueue::shared().async([user_name, contactId](SqliteDatabase& db) {
        db.executeUpdate(
            std::string("UPDATE IMChatDetail_2 SET unread = 0 WHERE user_name = ? AND contact_id = ? "
                        "AND unread = 1 AND ")
                + kChatDetailNoGroup,
            {user_name, contactId});
    });
}

void ChatDetailDB::updateUnreadbygoup(const std::string& user_name, const std::string& groupId)
{
    DatabaseQueue::shared().async([user_name, groupId](SqliteDatabase& db) {
        db.executeUpdate(
            "UPDATE IMChatDetail_2 SET unread = 0 WHERE user_name = ? AND group_id = ? AND unread = 1",
            {user_name, groupId});
    });
}

void ChatDetailDB::fetchRecentFriendChat(
    const std::string& user_name, const std::function<void(std::vector<ChatDetailInfo>& list)>& completion)
{
    // The newest row of each contact (time stamp, then row number), with the
    // count of that contact's received rows still unread. The contacts are
    // stepped through on the conversation index (the least contact id above the
    // last), so the cost follows the contacts, not the messages stored.
    const std::string noGroup = kChatDetailNoGroup;
    const std::string sql = "WITH RECURSIVE contacts(id) AS ("
                            "SELECT min(contact_id) FROM IMChatDetail_2 WHERE user_name = ?1 AND "
        + noGroup + " UNION ALL SELECT (SELECT min(contact_id) FROM IMChatDetail_2 WHERE user_name = ?1 AND "
        + noGroup
        + " AND contact_id > contacts.id) FROM contacts WHERE id IS NOT NULL) "
          "SELECT "
        + kChatDetailColumns
        + ", (SELECT count(*) FROM IMChatDetail_2 c WHERE c.user_name = ?1 AND c.contact_id = t.contact_id"
          " AND c.unread = 1 AND ifnull(c.group_id, '') = '' AND c.action = 'receive')"
          " FROM contacts JOIN IMChatDetail_2 t ON t.uid = (SELECT s.uid FROM IMChatDetail_2 s"
          " WHERE s.user_name = ?1 AND ifnull(s.group_id, '') = '' AND s.contact_id = contacts.id"
          " ORDER BY s.timestamp DESC, s.uid DESC LIMIT 1)"
          " ORDER BY contacts.id";
    std::vector<ChatDetailInfo> list;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, {user_name})) {
            ChatDetailInfo info = chatDetailRecord(row);
            info.unread = chatDetailNumber(row.back());
            list.push_back(std::move(info));
        }
    });
    if (completion)
        completion(list);
}

void ChatDetailDB::deleteWithName(const std::string& contactId, const std::string& user_name)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate(
            std::string("DELETE FROM IMChatDetail_2 WHERE user_name = ? AND contact_id = ? AND ") + kChatDetailNoGroup,
            {user_name, contactId});
    });
    Log::line("删除数据完成");
}

void ChatDetailDB::deleteWithid(const std::string& contactId)
{
    deleteWithName(contactId, signedInLoginName());
}

void ChatDetailDB::deleteWithGrupid(const std::string& groupId)
{
    const std::string user_name = signedInLoginName();
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate(
            "DELETE FROM IMChatDetail_2 WHERE user_name = ? AND group_id = ?", {user_name, groupId});
    });
    Log::line("删除数据完成");
}

std::vector<ChatDetailInfo> ChatDetailDB::findWithName(
    const std::string& contactId, const std::string& user_name)
{
    std::vector<ChatDetailInfo> list;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(std::string("SELECT ") + kChatDetailColumns
                     + " FROM IMChatDetail_2 WHERE user_name = ? AND contact_id = ? ORDER BY uid",
                 {user_name, contactId}))
            list.push_back(chatDetailRecord(row));
    });
    return list;
}

} // namespace hs
