/*
 * Keeps outgoing chat messages in one SQLite table so that they outlast the program. Reads go
 * through a shared query helper that turns rows back into entries by column position, so the
 * SELECT list and the row reader have to change together. The setters address one row by uid and
 * touch single columns, which lets ChatOutbox move a message through upload, failure and retry
 * without rewriting it. The class has no state of its own. The table must have been created or
 * upgraded before the other calls, which name its columns.
 */
#include "clients/chat/ChatOutboxDB.h"

#include "core/DatabaseQueue.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/Log.h"

namespace hs {

namespace {

// With AUTOINCREMENT, SQLite does not hand out the uid of a deleted row again, so an upload that
// answers after its message was discarded cannot hit a newer message.
const char* const kOutboxCreate
    = "CREATE TABLE IMChatOutbox (uid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, user_name TEXT, "
      "contact_id TEXT, contact_name TEXT, group_id TEXT, session_name TEXT, timestamp TEXT, content TEXT, "
      "msg_type TEXT, content_type TEXT, usertype TEXT, type TEXT, file TEXT, voice_time REAL, "
      "state INTEGER, reason TEXT, msg_key TEXT)";

// The order fixes the indexes outboxEntry reads: 0 is uid, 1 user_name, 2 to 12 the eleven text
// fields, 13 voice_time, 14 state, 15 reason, 16 msg_key.
const char* const kOutboxColumns = "uid, user_name, contact_id, contact_name, group_id, session_name, "
                                   "timestamp, content, msg_type, content_type, usertype, type, file, "
                                   "voice_time, state, reason, msg_key";

// NULL and numbers come back as an empty string, so a row upgraded from a table without a reason
// reads as having none.
std::string outboxText(const SqliteValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

ChatOutboxDB::Entry outboxEntry(const SqliteDatabase::Row& row)
{
    ChatOutboxDB::Entry entry;
    // A row with fewer than the 17 selected columns gives a default entry with uid 0, rather than
    // reading past its end.
    if (row.size() < 17)
        return entry;
    if (const auto* uid = std::get_if<long long>(&row[0]))
        entry.uid = *uid;
    entry.user_name = outboxText(row[1]);
    auto& info = entry.info;
    info.action = ChatDetailInfo::kSend;
    // Must stay in the order of kOutboxColumns: entry 0 is filled from row[2] (contact_id), entry
    // 10 from row[12] (file).
    std::string* fields[] = {&info.contact_id, &info.contact_name, &info.group_id, &info.session_name,
        &info.timestamp, &info.content, &info.msg_type, &info.content_type, &info.usertype, &info.type,
        &entry.file};
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = outboxText(row[i + 2]);
    if (const auto* time = std::get_if<double>(&row[13]))
        entry.voiceTime = *time;
    else if (const auto* whole = std::get_if<long long>(&row[13]))
        entry.voiceTime = static_cast<double>(*whole);
    // A value other than Failed counts as Sending, so a row with an odd state is still picked up
    // by the next flush.
    if (const auto* state = std::get_if<long long>(&row[14]))
        entry.state = *state == ChatOutboxDB::Failed ? ChatOutboxDB::Failed : ChatOutboxDB::Sending;
    entry.reason = outboxText(row[15]);
    entry.key = outboxText(row[16]);
    return entry;
}

// `where` is pasted into the SQL, so it has to be fixed text with placeholders; values belong in
// `arguments`. Sorting by uid gives the order in which the messages were queued.
std::vector<ChatOutboxDB::Entry> outboxQuery(const std::string& where, const SqliteArguments& arguments)
{
    std::vector<ChatOutboxDB::Entry> list;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(
                 std::string("SELECT ") + kOutboxColumns + " FROM IMChatOutbox WHERE " + where + " ORDER BY uid",
                 arguments))
            list.push_back(outboxEntry(row));
    });
    return list;
}

} // namespace

void ChatOutboxDB::createDataBase()
{
    DatabaseQueue::shared().sync([](SqliteDatabase& db) {
        // A new table already has all columns and needs no upgrade. On an existing one the call
        // only adds what is missing, so it can be repeated before each use.
        if (!db.tableExists(kTableName)) {
            if (!db.executeUpdate(kOutboxCreate))
                platform::Log::line("the outbox table cannot be made: " + db.lastErrorMessage());
            return;
        }
        // A table of an earlier version gets the columns of the service's refusal
        // and of the message's id, and its rows ids of their own.
        bool hasReason = false, hasKey = false;
        // Each row of table_info describes one column, with the column's name at index 1.
        for (const auto& column : db.executeQuery("PRAGMA table_info(IMChatOutbox)")) {
            hasReason = hasReason || (column.size() > 1 && outboxText(column[1]) == "reason");
            hasKey = hasKey || (column.size() > 1 && outboxText(column[1]) == "msg_key");
        }
        if (!hasReason && !db.executeUpdate("ALTER TABLE IMChatOutbox ADD COLUMN reason TEXT"))
            platform::Log::line("the outbox table cannot be changed: " + db.lastErrorMessage());
        // randomblob is evaluated anew for each row, so no two old messages share an id; 16 bytes
        // give 32 hex digits.
        if (!hasKey
            && !(db.executeUpdate("ALTER TABLE IMChatOutbox ADD COLUMN msg_key TEXT")
                && db.executeUpdate("UPDATE IMChatOutbox SET msg_key = lower(hex(randomblob(16)))")))
            platform::Log::line("the outbox table cannot be changed: " + db.lastErrorMessage());
    });
}

// The uid in `entry` is ignored, as SQLite assigns one. A key drawn here exists only in the row,
// which is why ChatOutbox::keep reads the entry back before sending it.
std::optional<long long> ChatOutboxDB::add(const Entry& entry)
{
    std::optional<long long> uid;
    const auto& info = entry.info;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        // An empty key becomes NULL through NULLIF and COALESCE then draws a random one; a key
        // such as "ab12" is kept. The new uid is read inside the same queue block, before another
        // insert can change it.
        if (db.executeUpdate(
                "INSERT INTO IMChatOutbox (user_name, contact_id, contact_name, group_id, "
                "session_name, timestamp, content, msg_type, content_type, usertype, type, file, "
                "voice_time, state, reason, msg_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "COALESCE(NULLIF(?, ''), lower(hex(randomblob(16)))))",
                {entry.user_name, info.contact_id, info.contact_name, info.group_id, info.session_name,
                    info.timestamp, info.content, info.msg_type, info.content_type, info.usertype, info.type,
                    entry.file, entry.voiceTime, static_cast<long long>(entry.state), entry.reason, entry.key}))
            uid = db.lastInsertRowId();
        else
            platform::Log::line("outbox insert failed. " + db.lastErrorMessage());
    });
    return uid;
}

std::optional<ChatOutboxDB::Entry> ChatOutboxDB::find(long long uid)
{
    auto list = outboxQuery("uid = ?", {uid});
    if (list.empty())
        return std::nullopt;
    return list.front();
}

std::optional<ChatOutboxDB::Entry> ChatOutboxDB::findKey(const std::string& user_name, const std::string& key)
{
    // An empty key identifies no message, so it is answered without a query.
    if (key.empty())
        return std::nullopt;
    auto list = outboxQuery("user_name = ? AND msg_key = ?", {user_name, key});
    if (list.empty())
        return std::nullopt;
    return list.front();
}

std::vector<ChatOutboxDB::Entry> ChatOutboxDB::entriesOf(const std::string& user_name)
{
    return outboxQuery("user_name = ?", {user_name});
}

std::vector<ChatOutboxDB::Entry> ChatOutboxDB::conversation(
    const std::string& user_name, const std::string& contactId, const std::string& groupId)
{
    // A group id decides alone and contactId is then ignored. Without one, the person's rows that
    // carry a group id are left out, so group messages do not show up in the private chat.
    if (!groupId.empty())
        return outboxQuery("user_name = ? AND group_id = ?", {user_name, groupId});
    return outboxQuery("user_name = ? AND contact_id = ? AND (group_id IS NULL OR group_id = '')",
        {user_name, contactId});
}

// The reason is overwritten each time: ChatOutbox::retry passes none, which clears the refusal of
// the earlier attempt. A uid whose row is gone changes nothing.
void ChatOutboxDB::setState(long long uid, int state, const std::string& reason)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate("UPDATE IMChatOutbox SET state = ?, reason = ? WHERE uid = ?",
            {static_cast<long long>(state), reason, uid});
    });
}

// Content that is no longer empty is what tells ChatOutbox that a picture or voice message needs
// no further upload, also after a restart.
void ChatOutboxDB::setContent(long long uid, const std::string& content)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate("UPDATE IMChatOutbox SET content = ? WHERE uid = ?", {content, uid});
    });
}

// The entry keeps its place in the outbox, since the queries sort by uid and not by time.
void ChatOutboxDB::setTimestamp(long long uid, const std::string& timestamp)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate("UPDATE IMChatOutbox SET timestamp = ? WHERE uid = ?", {timestamp, uid});
    });
}

// Deletes rows, not the picture or voice files they name. A uid without a row is passed over and
// does not stop the rest.
void ChatOutboxDB::remove(const std::vector<long long>& uids)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.inTransaction([&] {
            for (long long uid : uids)
                db.executeUpdate("DELETE FROM IMChatOutbox WHERE uid = ?", {uid});
            return true;
        });
    });
}

void ChatOutboxDB::remove(long long uid)
{
    DatabaseQueue::shared().sync(
        [&](SqliteDatabase& db) { db.executeUpdate("DELETE FROM IMChatOutbox WHERE uid = ?", {uid}); });
}

} // namespace hs
