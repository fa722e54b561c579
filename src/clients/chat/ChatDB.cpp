/*
 * Keeps the contacts of each signed-in user in one SQLite table, where people and groups are rows
 * told apart by type and tied together by class id. All SQL runs inside
 * DatabaseQueue::shared().sync, and results are copied into plain records before the block ends.
 * createDataBase() has to run before the other methods, which expect the table. replaceContacts()
 * swaps a user's whole list, and the find and restore methods rebuild groups and members from the
 * rows.
 */
#include "clients/chat/ChatDB.h"

#include "core/DatabaseQueue.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace hs {

using platform::Log;

namespace {

// uid is the row's own number and grows with each insert, so sorting by it gives insertion order.
// The service's id is in contact_id, which is not unique: a person in two classes has two rows.
const char* const kContactCreate
    = "CREATE TABLE IMContact_new (uid INTEGER PRIMARY KEY AUTOINCREMENT  NOT NULL,                         "
      "contact_id VARCHAR(64),                         user_name VARCHAR(256),                         "
      "type VARCHAR(32),                         name VARCHAR(256),                         "
      "desc VARCHAR(512),                         classid VARCHAR(32),                         "
      "role VARCHAR(32),                         remoteid VARCHAR(32))";

// Added at open to a table of any earlier version: members and groups by class,
// and by contact id.
const char* const kContactIndexes
    = "CREATE INDEX IF NOT EXISTS IMContact_new_class ON IMContact_new (user_name, type, classid);"
      "CREATE INDEX IF NOT EXISTS IMContact_new_contact ON IMContact_new (user_name, type, contact_id)";

// The eight placeholders are filled by position; contactInsert must list its values in this column
// order.
const char* const kContactInsert
    = "INSERT INTO IMContact_new (contact_id, user_name, type, name, desc, classid, "
      "role, remoteid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

// Gives a column as text whichever way SQLite holds it: the integer 42 becomes "42", and a value
// that is neither text nor integer, such as null, becomes empty.
std::string contactText(const SqliteValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<long long>(&value))
        return std::to_string(*number);
    return {};
}

// The stored type is contactType, not info.type. It works on the database handed in, so it can run
// inside a block or transaction that is already open.
bool contactInsert(SqliteDatabase& db, const IMFriendInfo& info, const std::string& contactType,
    const std::string& user_name)
{
    if (db.executeUpdate(kContactInsert,
            {info.uid, user_name, contactType, info.name, info.desc, info.classid, info.role, info.remoteid}))
        return true;
    Log::line("insert failed.");
    return false;
}

IMFriendInfo contactRecord(const SqliteDatabase::Row& row)
{
    // contact_id, type, name, desc, classid, role, remoteid
    IMFriendInfo info;
    // The order must match the columns of kContactSelect. info.uid receives contact_id, not the
    // table's uid column.
    std::string* fields[]
        = {&info.uid, &info.type, &info.name, &info.desc, &info.classid, &info.role, &info.remoteid};
    for (size_t i = 0; i < std::size(fields) && i < row.size(); ++i)
        *fields[i] = contactText(row[i]);
    return info;
}

const char* const kContactSelect
    = "SELECT contact_id, type, name, desc, classid, role, remoteid FROM IMContact_new";

} // namespace

void ChatDB::createDataBase()
{
    DatabaseQueue::shared().sync([](SqliteDatabase& db) {
        if (db.tableExists(kTableName)) {
            Log::line("数据库已经存在");
        } else {
            Log::line(std::string("sql = ") + kContactCreate);
            const bool created = db.executeUpdate(kContactCreate);
            Log::line(created ? "数据库创建成功" : "数据库创建失败");
            // Without the table the indexes below cannot be made.
            if (!created)
                return;
        }
        if (!db.executeStatements(kContactIndexes))
            Log::line("索引创建失败");
    });
}

bool ChatDB::saveContactFriend(
    const IMFriendInfo& info, const std::string& contactType, const std::string& user_name)
{
    bool saved = false;
    DatabaseQueue::shared().sync(
        [&](SqliteDatabase& db) { saved = contactInsert(db, info, contactType, user_name); });
    // The result is read right after sync, which must therefore return only once the block has
    // run.
    return saved;
}

void ChatDB::deleteWithName(const std::string& user_name)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        // There is no condition on type, so the user's friends and groups both go; rows of other
        // users stay.
        db.executeUpdate("DELETE FROM IMContact_new WHERE user_name = ?", {user_name});
    });
    Log::line("删除数据完成");
}

bool ChatDB::replaceContacts(const std::string& user_name, const IMFriendList& list)
{
    bool replaced = false;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        // The delete and the inserts share one transaction, and the first statement that fails
        // ends the block with false. contactInsert is called directly because saveContactFriend
        // would enter sync again from inside it.
        replaced = db.inTransaction([&] {
            if (!db.executeUpdate("DELETE FROM IMContact_new WHERE user_name = ?", {user_name}))
                return false;
            for (const auto& member : list.friends)
                if (!contactInsert(db, member, IMFriendInfo::kFriend, user_name))
                    return false;
            for (const auto& group : list.class_members)
                if (!contactInsert(db, group, IMFriendInfo::kGroup, user_name))
                    return false;
            return true;
        });
    });
    Log::line(replaced ? "删除数据完成" : "insert failed.");
    return replaced;
}

void ChatDB::restoreFriendsToArrayListWith(const std::string& user_name, const std::string& classid,
    const std::function<void(std::vector<IMClientGroupItem>& groups)>& completion)
{
    std::string sql = std::string(kContactSelect) + " WHERE user_name = ?";
    SqliteArguments arguments{user_name};
    // An empty class id means all classes. The condition and its argument are added together so
    // that placeholders and values keep matching.
    if (!classid.empty()) {
        sql += " AND classid = ?";
        arguments.emplace_back(classid);
    }
    sql += " ORDER BY uid";
    std::vector<IMFriendInfo> rows;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, arguments))
            rows.push_back(contactRecord(row));
    });
    std::vector<IMClientGroupItem> groups;
    // Groups are collected in a pass of their own because replaceContacts writes friends before
    // groups: in a single pass by uid, members would come up before the group they belong to.
    for (const auto& row : rows) {
        if (row.type != IMFriendInfo::kGroup)
            continue;
        IMClientGroupItem group;
        group.classid = static_cast<int>(platform::textIntValue(row.classid));
        group.desc = row.desc;
        group.itemid = row.uid;
        group.name = row.name;
        group.role = row.role;
        group.type = row.type;
        groups.push_back(std::move(group));
    }
    // Members join every group whose class id, written back as a number, is theirs.
    for (const auto& row : rows) {
        if (row.type != IMFriendInfo::kFriend)
            continue;
        IMClientMember member;
        member.name = row.name;
        member.role = row.role;
        member.userid = row.uid;
        member.remoteid = row.remoteid;
        for (auto& group : groups)
            if (std::to_string(group.classid) == row.classid)
                group.memberList.push_back(member);
    }
    // The completion runs before this method returns, but outside the sync block, so it can query
    // the database itself. The list is a local passed by reference: move or copy what should
    // outlive the call.
    if (completion)
        completion(groups);
}

// Example: contact 7 is listed under classes 3 and 4, contact 9 under class 3 only. Asked for
// groups, class 3 counts 2 and class 4 counts 1; asked for friends, contact 7 appears once with 2
// and contact 9 once with 1. Sorting by min(uid) places a contact where it was first inserted.
std::vector<ChatGroup> ChatDB::findWithContactType(
    const std::string& user_name, const std::string& contactType)
{
    // Groups count the member rows listed under their class id; contacts count
    // the groups they are listed under.
    const std::string sql = contactType == IMFriendInfo::kGroup
        ? "SELECT g.name, g.contact_id, (SELECT count(*) FROM IMContact_new m WHERE m.user_name = "
          "g.user_name "
          "AND m.type = 'friend' AND m.classid = g.classid) FROM IMContact_new g WHERE g.user_name = ? AND "
          "g.type = ? ORDER BY g.uid"
        : "SELECT name, contact_id, count(*) FROM IMContact_new WHERE user_name = ? AND type = ? GROUP BY "
          "contact_id ORDER BY min(uid)";
    std::vector<ChatGroup> list;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, {user_name, contactType})) {
            ChatGroup info;
            // Both queries must keep giving name, contact id and count in this order, since the
            // columns are read by position.
            info.group_name = contactText(row[0]);
            info.group_id = contactText(row[1]);
            info.groupCount = contactText(row[2]);
            Log::line("info.group_name:" + info.group_name + ",info.group_id:" + info.group_id
                + ",info.groupCount :" + info.groupCount);
            list.push_back(std::move(info));
        }
    });
    return list;
}

std::vector<IMFriendInfo> ChatDB::findWithGroup_id(const std::string& user_name, const std::string& group_id)
{
    // The inner query turns the group's contact id into its class id, the outer one fetches the
    // friends of that class. The user name is therefore bound twice, so that neither step reaches
    // another user's rows.
    const std::string sql = std::string(kContactSelect)
        + " WHERE user_name = ? AND type = 'friend' AND classid IN (SELECT classid FROM IMContact_new WHERE "
          "user_name = ? AND type = 'group' AND contact_id = ?) ORDER BY uid";
    Log::line("sql = " + sql);
    std::vector<IMFriendInfo> list;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, {user_name, user_name, group_id}))
            list.push_back(contactRecord(row));
    });
    return list;
}

std::string ChatDB::findNameWithGroup_id(const std::string& user_name, const std::string& group_id)
{
    std::string name;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        // Several rows may carry the same contact id, so the newest one, with the highest uid,
        // supplies the name.
        auto rows
            = db.executeQuery("SELECT name FROM IMContact_new WHERE user_name = ? AND type = 'group' AND "
                              "contact_id = ? ORDER BY uid DESC LIMIT 1",
                {user_name, group_id});
        // With no match the name stays empty, which a caller cannot tell from a group stored
        // without a name.
        if (!rows.empty())
            name = contactText(rows.front().front());
    });
    return name;
}

bool ChatDB::saveContactGroup(
    const IMGoupInfo& info, const std::string& contactType, const std::string& user_name)
{
    IMFriendInfo row;
    // Any type other than group is taken as a person. Only id and name are carried over; the
    // remaining columns get the defaults of a fresh IMFriendInfo.
    const bool group = contactType == IMFriendInfo::kGroup;
    row.uid = group ? info.group_id : info.user_id;
    row.name = group ? info.group_name : info.name;
    return saveContactFriend(row, contactType, user_name);
}

} // namespace hs
