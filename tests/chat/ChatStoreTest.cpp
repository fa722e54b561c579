/*
 * Runs the SQLite stores for messages, contacts and the chat list against a database in the app's
 * home, reached through one shared DatabaseQueue. Rows are built by small helpers, saved under a
 * login name and read back through callbacks. The callbacks fill locals that are checked right
 * after the call, so the tests depend on a fetch having called back before it returns. Because the
 * connection is shared, a trigger, a statement trace or a close set up by a test affects every
 * store in it. Tables must exist before rows are saved, hence the createDataBase calls at the
 * start.
 */
#include "ChatFixture.h"

#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatListDB.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/AppPaths.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using ChatStoreTest = ChatTest;

namespace {

// Builds a message row without its owner: the login name is a separate argument of the save calls.
// The stamp is milliseconds written as text, and contact_name is derived from the contact, so
// "2001" gives "name-2001".
ChatDetailInfo chatStoreRow(const std::string& action, const std::string& contact, const std::string& group,
    const std::string& stamp, const std::string& content)
{
    ChatDetailInfo info;
    info.action = action;
    info.contact_id = contact;
    info.contact_name = "name-" + contact;
    info.group_id = group;
    info.session_name = "session";
    info.timestamp = stamp;
    info.content = content;
    info.content_type = "txt";
    info.usertype = "1";
    info.type = "message";
    return info;
}

// Reduces rows to their contents in the order given, so one vector comparison checks both which
// rows came back and how they were sorted.
std::vector<std::string> chatStoreContents(const std::vector<ChatDetailInfo>& list)
{
    std::vector<std::string> contents;
    for (const auto& info : list)
        contents.push_back(info.content);
    return contents;
}

// Reads the newest page, since index 0 means no earlier page was read, through a store object of
// its own. If given, firstUid receives the uid the store reports for reading on, which is -1 when
// no row matched.
std::vector<std::string> chatStoreHistory(const std::string& user, const std::string& contact,
    const std::string& group, long long* firstUid = nullptr)
{
    std::vector<std::string> contents;
    ChatDetailDB().fetchChatContentWithLogoname(
        user, contact, 0, group, [&](const std::vector<ChatDetailInfo>& list, long long uid) {
            contents = chatStoreContents(list);
            if (firstUid)
                *firstUid = uid;
        });
    return contents;
}

} // namespace

TEST_F(ChatStoreTest, HistoriesStayApartByLoginNameAndByGroup)
{
    ChatDetailDB store;
    store.createDataBase();
    store.createDataBase(); // a second call leaves the table
    // Rows arrive out of time order; two share a time stamp and keep their insertion order.
    EXPECT_TRUE(store.saveChatDetail(chatStoreRow("receive", "2001", "", "1700000002000", "b"), "alice"));
    EXPECT_TRUE(store.saveChatDetail(chatStoreRow("receive", "2001", "", "1700000001000", "a"), "alice"));
    EXPECT_TRUE(store.saveChatDetail(chatStoreRow("send", "2001", "", "1700000002000", "c"), "alice"));
    EXPECT_TRUE(
        store.saveChatDetail(chatStoreRow("receive", "2001", "31", "1700000003000", "group"), "alice"));
    EXPECT_TRUE(store.saveChatDetail(chatStoreRow("receive", "2001", "", "1700000004000", "bob's"), "bob"));
    // A value with quotes is stored as it is.
    EXPECT_TRUE(
        store.saveChatDetail(chatStoreRow("receive", "x' OR '1'='1", "", "1700000005000", "q'"), "alice"));

    long long firstUid = 0;
    // Sorted by stamp the rows are a, then b and c, which share 1700000002000 and keep the order
    // they were saved in. The uid reported is that of the first row listed: "a" was saved second,
    // so it is 2, although "b" has the lower uid 1.
    EXPECT_EQ(chatStoreHistory("alice", "2001", "", &firstUid), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(firstUid, 2);
    // When a group is given it alone selects the conversation, and the contact argument has no
    // influence.
    EXPECT_EQ(chatStoreHistory("alice", "anything", "31"), (std::vector<std::string>{"group"}));
    EXPECT_EQ(chatStoreHistory("bob", "2001", ""), (std::vector<std::string>{"bob's"}));
    // The quotes are compared as part of the value, so only the row saved under exactly this
    // contact comes back.
    EXPECT_EQ(chatStoreHistory("alice", "x' OR '1'='1", ""), (std::vector<std::string>{"q'"}));
    EXPECT_EQ(chatStoreHistory("alice", "9999", "", &firstUid), std::vector<std::string>{});
    EXPECT_EQ(firstUid, -1);

    ChatDetailDB().fetchChatContentWithLogoname("alice", "2001", 0, "", [](const auto& list, long long) {
        // An ASSERT inside a lambda leaves only the lambda; it guards the indexing below it but
        // does not end the test.
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].contact_name, "name-2001");
        EXPECT_EQ(list[0].action, "receive");
        EXPECT_EQ(list[2].action, "send");
    });
    // Unlike the paged history, findWithName returns rows in the order they were saved and
    // includes the group row that names the contact.
    EXPECT_EQ(chatStoreContents(store.findWithName("2001", "alice")),
        (std::vector<std::string>{"b", "a", "c", "group"}));
}

// A history is read a page at a time, newest page first, each page naming the
// row the page before it ends at; rows that share a time stamp keep their order
// across the boundary, and rows stored later are read on their own.
TEST_F(ChatStoreTest, AHistoryComesInPagesThatMeetExactlyAndLaterRowsComeOnTheirOwn)
{
    ChatDetailDB store;
    store.createDataBase();
    const int page = ChatDetailDB::kPageSize;
    // Two full pages and a remainder of five, so reading to the end takes four calls: the last one
    // returns nothing and reports -1.
    const int total = 2 * page + 5;
    std::vector<std::string> expected;
    for (const std::string& group : {std::string(), std::string("31")}) {
        SCOPED_TRACE("group '" + group + "'");
        expected.clear();
        std::vector<ChatDetailInfo> rows;
        for (int i = 0; i < total; ++i) {
            // Seven rows to a time stamp, so that both boundaries fall inside one;
            // a row of another conversation between each.
            const std::string stamp = std::to_string(1700000000000 + i / 7 * 1000);
            // The group prefixes the content, so row 0 is "0" in the first round and "310" in the
            // second, and rows of the two conversations cannot be mistaken for each other.
            rows.push_back(chatStoreRow(i % 2 ? "receive" : "send", "2001", group, stamp, group + std::to_string(i)));
            // These rows take every second uid, so a conversation's uids have gaps and a page
            // boundary cannot be worked out by subtracting from a uid.
            rows.push_back(chatStoreRow("receive", "2002", group.empty() ? "32" : "", stamp, "other"));
            expected.push_back(group + std::to_string(i));
        }
        ASSERT_TRUE(store.saveChatDetails(rows, "alice"));

        std::vector<std::string> read;
        std::vector<size_t> sizes;
        // Starts at 0 for the newest page, and the callback then replaces it with the uid to
        // continue from. The limit of five rounds ends the loop even if -1 were never reported.
        long long index = 0;
        for (int pages = 0; pages < 5 && index >= 0; ++pages)
            store.fetchChatContentWithLogoname(
                "alice", "2001", index, group, [&](const std::vector<ChatDetailInfo>& list, long long first) {
                    std::vector<std::string> contents = chatStoreContents(list);
                    // Pages arrive newest first but each is sorted oldest first, so putting every
                    // page in front of the earlier ones rebuilds the conversation in time order.
                    read.insert(read.begin(), contents.begin(), contents.end());
                    sizes.push_back(list.size());
                    // The first row of a page is the boundary for the next call, which must return
                    // only rows before it. A repeated or skipped row at the boundary would show in
                    // the comparison of read with expected.
                    EXPECT_EQ(first, list.empty() ? -1 : list.front().uid);
                    index = first;
                });
        EXPECT_EQ(read, expected);
        EXPECT_EQ(sizes, (std::vector<size_t>{size_t(page), size_t(page), 5, 0}));

        // Stored after a read: only those, in the order stored, and the last uid to read on from.
        long long last = store.lastUid();
        // The stamp of "late" falls among the oldest rows, so a read by time would bury it in the
        // history. fetchChatContentAfter goes by uid and still reports it as new.
        store.saveChatDetail(chatStoreRow("receive", "2001", group, "1700000000500", "late"), "alice");
        store.saveChatDetail(chatStoreRow("receive", "2002", "", "1800000000000", "elsewhere"), "alice");
        store.saveChatDetail(chatStoreRow("send", "2001", group, "1800000000000", "new"), "alice");
        store.fetchChatContentAfter("alice", "2001", group, last, [&](const auto& list, long long lastUid) {
            EXPECT_EQ(chatStoreContents(list), (std::vector<std::string>{"late", "new"}));
            // Three rows were saved: "late" got last + 1, "elsewhere" last + 2 and "new" last + 3.
            // The middle one belongs to another conversation and is left out of the list.
            EXPECT_EQ(lastUid, last + 3);
            last = lastUid;
        });
        // With nothing new the uid passed in is handed back, so a caller can store the result each
        // time without losing its place.
        store.fetchChatContentAfter("alice", "2001", group, last, [&](const auto& list, long long lastUid) {
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(lastUid, last);
        });
    }
    // The page before a row that is gone is empty, not the newest again.
    store.deleteWithName("2001", "alice");
    // Uid 5 was the third one-to-one message with 2001, as the first round saved its rows in turn
    // with those of the other conversation. It has just been deleted, so there is no row left to
    // measure "before" from.
    store.fetchChatContentWithLogoname("alice", "2001", 5, "", [](const auto& list, long long first) {
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(first, -1);
    });
}

TEST_F(ChatStoreTest, TheRecentListCountsOnlyReceivedUnreadRowsAndSeesMarksOnceDone)
{
    // Contact 3002 gets two received rows and a later sent one; 2001 gets one direct row and one
    // in group 31. The group row and bob's row carry the latest stamps, so counting either by
    // mistake would change the content or the unread number.
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(chatStoreRow("receive", "3002", "", "1700000001000", "r1"), "alice");
    store.saveChatDetail(chatStoreRow("receive", "3002", "", "1700000002000", "r2"), "alice");
    store.saveChatDetail(chatStoreRow("send", "3002", "", "1700000003000", "last sent"), "alice");
    store.saveChatDetail(chatStoreRow("receive", "2001", "", "1700000001000", "only"), "alice");
    store.saveChatDetail(chatStoreRow("receive", "2001", "31", "1700000009000", "group"), "alice");
    store.saveChatDetail(chatStoreRow("receive", "3002", "", "1700000009000", "bob"), "bob");

    std::vector<ChatDetailInfo> recent;
    store.fetchRecentFriendChat("alice", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    ASSERT_EQ(recent.size(), 2u); // the group conversation is left out
    // 2001 comes first although its last message is older than that of 3002, so the entries are
    // not sorted newest first.
    EXPECT_EQ(recent[0].contact_id, "2001");
    EXPECT_EQ(recent[0].content, "only");
    EXPECT_EQ(recent[0].unread, 1);
    EXPECT_EQ(recent[1].contact_id, "3002");
    // The preview is the latest row in either direction, while the unread number counts received
    // rows only.
    EXPECT_EQ(recent[1].content, "last sent");
    EXPECT_EQ(recent[1].unread, 2); // the sent row is not counted

    // Marked on the database queue; a read issued afterwards sees the marks.
    store.updateUnread("alice", "3002");
    store.updateUnreadbygoup("alice", "31");
    store.fetchRecentFriendChat("alice", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    EXPECT_EQ(recent[1].unread, 0);
    // Marking group 31 as read also covers a row sent by 2001, yet the one-to-one row of 2001
    // stays unread: the two kinds of conversation are marked separately.
    EXPECT_EQ(recent[0].unread, 1);
    store.fetchRecentFriendChat("bob", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].unread, 1); // another user's rows keep theirs
}

TEST_F(ChatStoreTest, DeletesReachOnlyTheSignedInUsersRows)
{
    ChatDetailDB store;
    store.createDataBase();
    // deleteWithid and deleteWithGrupid take no user and act for the login_name found in the
    // defaults, so it has to be set before they are called.
    platform::UserDefaults::standard().setString("login_name", "alice");
    for (const char* user : {"alice", "bob"}) {
        // The content is the owner's name, so a history read back shows directly whose row
        // survived.
        store.saveChatDetail(chatStoreRow("receive", "2001", "", "1700000001000", user), user);
        store.saveChatDetail(chatStoreRow("receive", "2002", "31", "1700000001000", user), user);
    }
    store.deleteWithid("2001");
    store.deleteWithGrupid("31");
    EXPECT_TRUE(chatStoreHistory("alice", "2001", "").empty());
    EXPECT_TRUE(chatStoreHistory("alice", "", "31").empty());
    EXPECT_EQ(chatStoreHistory("bob", "2001", ""), (std::vector<std::string>{"bob"}));
    EXPECT_EQ(chatStoreHistory("bob", "", "31"), (std::vector<std::string>{"bob"}));
    // A person's chat is one-to-one rows only: the group row that names him as sender stays.
    store.saveChatDetail(chatStoreRow("receive", "2002", "", "1700000002000", "bob"), "bob");
    // deleteWithName takes the user as an argument, so it works on bob's rows even though alice is
    // the login name in the defaults.
    store.deleteWithName("2002", "bob");
    EXPECT_TRUE(chatStoreHistory("bob", "2002", "").empty());
    EXPECT_EQ(chatStoreHistory("bob", "", "31"), (std::vector<std::string>{"bob"}));

    // A store without its table answers with nothing.
    SDBManager::defaultDBManager().close();
    // The connection is closed before the home changes, since an open one would go on using the
    // old database. In the new home createDataBase has not been called, so the reads and the save
    // meet no table.
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    EXPECT_TRUE(chatStoreHistory("alice", "2001", "").empty());
    EXPECT_FALSE(store.saveChatDetail(chatStoreRow("receive", "2001", "", "1", "x"), "alice"));
}

namespace {

// User 2001 is a member of both groups and 3002 only of the first. The group and friend counts in
// the test below rest on this overlap.
IMFriendList chatStoreContacts()
{
    return IMFriendList::fromDict(platform::Json::parse(R"({"list": [
        {"type": 0, "id": 12, "name": "一年级1班", "desc": "班级群", "classid": 5, "role": 1,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001},
                        {"userid": 3002, "name": "李妈妈", "role": 2, "remoteid": 3002}]},
        {"type": 0, "id": 13, "name": "二年级2班", "classid": 6,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001}]}]})"));
}

} // namespace

TEST_F(ChatStoreTest, ContactsAreReplacedInOneTransactionAndReadOnTheirColumns)
{
    ChatDB store;
    store.createDataBase();
    ASSERT_TRUE(store.replaceContacts("alice", chatStoreContacts()));
    ASSERT_TRUE(store.replaceContacts("alice", chatStoreContacts())); // replaced, not doubled
    ASSERT_TRUE(store.replaceContacts("bob", chatStoreContacts()));

    auto groups = store.findWithContactType("alice", "group");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].group_name, "一年级1班");
    EXPECT_EQ(groups[0].group_id, "12");
    // For a group, groupCount is the number of its members: two in group 12 and one in group 13.
    EXPECT_EQ(groups[0].groupCount, "2");
    EXPECT_EQ(groups[1].groupCount, "1");
    auto friends = store.findWithContactType("alice", "friend");
    // Three memberships were saved but 2001 appears twice among them, so grouping by contact gives
    // two friends. For a friend, group_id holds the contact's own id and groupCount the number of
    // groups that list it.
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].group_id, "2001");
    EXPECT_EQ(friends[0].groupCount, "2"); // listed under both groups
    EXPECT_EQ(store.findNameWithGroup_id("alice", "13"), "二年级2班");
    EXPECT_EQ(store.findNameWithGroup_id("alice", "99"), "");
    // Members are stored with their group's class id, here 5, not with the group id 12 that is
    // passed in, so the lookup has to go through the group's row.
    auto members = store.findWithGroup_id("alice", "12");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].name, "李妈妈");

    // An empty second argument restores every group of the user. Otherwise it selects by class id,
    // so "6" finds the group whose own id is 13.
    std::vector<IMClientGroupItem> restored;
    store.restoreFriendsToArrayListWith(
        "alice", "", [&](std::vector<IMClientGroupItem>& list) { restored = list; });
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].memberList.size(), 2u); // members were saved before their groups
    EXPECT_EQ(restored[1].memberList.size(), 1u);
    store.restoreFriendsToArrayListWith(
        "alice", "6", [&](std::vector<IMClientGroupItem>& list) { restored = list; });
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].itemid, "13");

    // A list that cannot be stored leaves the old contacts whole.
    SDBManager::defaultDBManager().dataBase()->executeUpdate(
        "CREATE TRIGGER refuse_3002 BEFORE INSERT ON IMContact_new WHEN NEW.contact_id = '3002' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger makes the insert of 3002 fail, and with it the whole replacement. The first
    // group is renamed so that old and new data can be told apart: finding the old name afterwards
    // proves the rollback. The trigger stays in place, but the remaining steps insert no contacts.
    IMFriendList other = chatStoreContacts();
    other.class_members[0].name = "renamed";
    EXPECT_FALSE(store.replaceContacts("alice", other));
    EXPECT_EQ(store.findNameWithGroup_id("alice", "12"), "一年级1班");
    EXPECT_EQ(store.findWithContactType("alice", "group").size(), 2u);

    store.deleteWithName("alice");
    EXPECT_TRUE(store.findWithContactType("alice", "group").empty());
    EXPECT_EQ(store.findWithContactType("bob", "group").size(), 2u);
    ChatListDB chats;
    chats.createDataBase();
    // Deleting a chat that was never stored is allowed and leaves nothing to find. Here the id
    // comes first and the user second.
    chats.deleteWithName("12", "alice");
    EXPECT_FALSE(chats.findWithName("12", "alice"));
}

// The stores' indexes: added at open to a database an earlier version wrote
// (its rows kept and read as before), and every statement the stores run finds
// its rows through an index, never by reading a whole table.
namespace {

// Runs a query on the database queue and returns the last column of each row. That suits a query
// with a single column as well as EXPLAIN QUERY PLAN, whose last column describes the step. The
// column must hold text, because std::get throws on any other type.
std::vector<std::string> chatPlanQuery(const std::string& sql, const SqliteArguments& arguments = {})
{
    std::vector<std::string> values;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        for (const auto& row : db.executeQuery(sql, arguments))
            values.push_back(std::get<std::string>(row.back()));
    });
    return values;
}

} // namespace

TEST_F(ChatStoreTest, ADatabaseOfAnEarlierVersionGainsItsIndexesAtOpenAndKeepsItsRows)
{
    // The tables as earlier versions left them: no index, and one-to-one rows
    // with a null group id as well as an empty one.
    DatabaseQueue::shared().sync([](SqliteDatabase& db) {
        // This has to run before any createDataBase, so that the stores find these tables already
        // there. The three messages cover a null, an empty and a filled group id; unread is not
        // given and takes its default of 1.
        ASSERT_TRUE(db.executeStatements(
            "CREATE TABLE IMChatDetail_2 (uid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
            " action VARCHAR(100), user_name VARCHAR(100), contact_id VARCHAR(100),"
            " contact_name VARCHAR(100), session_name VARCHAR(100), group_id VARCHAR(100),"
            " timestamp VARCHAR(100), content VARCHAR(500), msg_type VARCHAR(100),"
            " content_type VARCHAR(100), usertype VARCHAR(100), type VARCHAR(100), unread INTEGER DEFAULT 1);"
            "INSERT INTO IMChatDetail_2 (action, user_name, contact_id, group_id, timestamp, content) VALUES"
            " ('receive', 'alice', '2001', NULL, '1700000001000', 'old null'),"
            " ('receive', 'alice', '2001', '', '1700000002000', 'old empty'),"
            " ('receive', 'alice', '2001', '31', '1700000003000', 'old group');"
            "CREATE TABLE IMContact_new (uid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
            " contact_id VARCHAR(64), user_name VARCHAR(256), type VARCHAR(32), name VARCHAR(256),"
            " desc VARCHAR(512), classid VARCHAR(32), role VARCHAR(32), remoteid VARCHAR(32));"
            "INSERT INTO IMContact_new (contact_id, user_name, type, name, classid) VALUES"
            " ('12', 'alice', 'group', '一年级1班', '5');"
            "CREATE TABLE IMChatList_3 (uid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
            " user_name VARCHAR(100), chat_id VARCHAR(100), chat_name VARCHAR(100), timestamp VARCHAR(100),"
            " content VARCHAR(500), type VARCHAR(100), content_type VARCHAR(100), sendorreceive VARCHAR(100),"
            " reserve1 VARCHAR(100), reserve2 VARCHAR(200), reserve3 VARCHAR(500), reserve4 VARCHAR(500),"
            " reserve5 VARCHAR(1000))"));
    });
    for (int open = 0; open < 2; ++open) { // a second open finds nothing to add
        ChatDetailDB().createDataBase();
        ChatDB().createDataBase();
        ChatListDB().createDataBase();
    }
    // The sqlite_autoindex entries are left out because SQLite makes them itself for key
    // constraints. IMChatReceived_order belongs to a table not created above, so opening adds that
    // table as well as the indexes. Sorting by name makes the comparison independent of the order
    // of creation.
    EXPECT_EQ(chatPlanQuery("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                            "'sqlite_autoindex%' ORDER BY name"),
        (std::vector<std::string>{"IMChatDetail_2_contact", "IMChatDetail_2_conversation",
            "IMChatDetail_2_group", "IMChatDetail_2_group_unread", "IMChatList_3_chat",
            "IMChatReceived_order", "IMContact_new_class", "IMContact_new_contact"}));

    // The rows read as before: a null group id is a one-to-one row too.
    ChatDetailDB store;
    std::vector<std::string> history;
    store.fetchChatContentWithLogoname("alice", "2001", 0, "", [&](const auto& list, long long) {
        for (const auto& info : list)
            history.push_back(info.content);
    });
    EXPECT_EQ(history, (std::vector<std::string>{"old null", "old empty"}));
    std::vector<ChatDetailInfo> recent;
    store.fetchRecentFriendChat("alice", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].content, "old empty");
    // Both one-to-one rows count, the one with a null group id and the one with an empty text. A
    // condition of group_id = '' alone would miss the null row, as a comparison with null is not
    // true in SQL.
    EXPECT_EQ(recent[0].unread, 2);
    store.updateUnread("alice", "2001");
    store.fetchRecentFriendChat("alice", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    // Marking must reach the null row too; otherwise one unread message would remain here.
    EXPECT_EQ(recent[0].unread, 0);
    EXPECT_EQ(ChatDB().findNameWithGroup_id("alice", "12"), "一年级1班");
}

// A received message the service numbered is stored once per user, also when
// it comes again after its row was deleted; another user's same number is
// theirs; the oldest numbers beyond those kept are forgotten, not the newest.
TEST_F(ChatStoreTest, AReceivedMessagesNumberStoresItOncePerUser)
{
    ChatDetailDB store;
    store.createDataBase();
    using Received = ChatDetailDB::Received;
    // All rows share sender and stamp, so a repeat can be recognised only by the number passed to
    // saveReceived.
    const auto row = [](const std::string& content) {
        return chatStoreRow("receive", "2001", "", "1700000000000", content);
    };
    EXPECT_EQ(store.saveReceived(row("a"), "alice", 7), Received::Stored);
    EXPECT_EQ(store.saveReceived(row("a"), "alice", 7), Received::StoredBefore);
    EXPECT_EQ(store.saveReceived(row("a"), "bob", 7), Received::Stored);
    EXPECT_EQ(store.saveReceived(row("b"), "alice", 8), Received::Stored);
    EXPECT_EQ(chatStoreContents(store.findWithName("2001", "alice")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(chatStoreContents(store.findWithName("2001", "bob")), (std::vector<std::string>{"a"}));

    store.deleteWithName("2001", "alice");
    // Numbers are remembered apart from the message rows, so deleting a conversation does not make
    // its numbers new again.
    EXPECT_EQ(store.saveReceived(row("a"), "alice", 7), Received::StoredBefore)
        << "a deleted message stays gone";
    EXPECT_TRUE(store.findWithName("2001", "alice").empty());

    // Numbers 1000 up to past the kept count: the oldest go, the newest stay.
    for (long long number = 1000; number < 1000 + ChatDetailDB::kReceivedNumbersKept; ++number)
        ASSERT_EQ(store.saveReceived(row("n"), "alice", number), Received::Stored) << number;
    // The loop ends at 1000 + kept - 1, which is 999 + kept, so this is the newest number stored.
    EXPECT_EQ(store.saveReceived(row("n"), "alice", 999 + ChatDetailDB::kReceivedNumbersKept),
        Received::StoredBefore);
    // Alice has stored 7, 8 and then exactly the kept count from 1000 on, so 7 and 8 have dropped
    // out and 1000 is the oldest one left. This is checked before 7 is stored again, because that
    // adds one number more than are kept.
    EXPECT_EQ(store.saveReceived(row("n"), "alice", 1000), Received::StoredBefore);
    EXPECT_EQ(store.saveReceived(row("a"), "alice", 7), Received::Stored)
        << "forgotten beyond the kept count";
    // The limit applies per user: bob has stored a single number, and the many stored by alice do
    // not push it out.
    EXPECT_EQ(store.saveReceived(row("a"), "bob", 7), Received::StoredBefore)
        << "another user's numbers stay";
}

// Records the SQL that the store calls run, then asks SQLite for the plan of each recorded query,
// update and delete and rejects table scans. The sixty seed rows spread over users, contacts and
// groups: row 9, for example, is received by alice from 2002 in group 31.
TEST_F(ChatStoreTest, EveryStatementOfTheChatStoresSeeksThroughAnIndex)
{
    ChatDetailDB messages;
    ChatDB contacts;
    ChatListDB list;
    messages.createDataBase();
    contacts.createDataBase();
    list.createDataBase();
    // Needed by deleteWithid and deleteWithGrupid below, which look up the user themselves.
    platform::UserDefaults::standard().setString("login_name", "alice");
    // Enough rows of several users, contacts and groups that a plan has choices.
    for (int i = 0; i < 60; ++i)
        messages.saveChatDetail(
            chatStoreRow(i % 2 ? "receive" : "send", std::to_string(2000 + i % 7),
                i % 3 ? "" : std::to_string(30 + i % 2), std::to_string(1700000000000 + i), "m"),
            i % 4 ? "alice" : "bob");

    // The trace runs on whichever thread executes the statement, so the list it appends to is
    // guarded by a mutex.
    std::mutex mutex;
    std::vector<std::string> statements;
    DatabaseQueue::shared().sync([&](SqliteDatabase& connection) {
        // Installed only after the tables and seed rows exist, so the list holds just the
        // statements of the calls below. The callback refers to locals of this test and has to be
        // removed before they go away.
        connection.setStatementTrace([&](const std::string& sql) {
            std::lock_guard lock(mutex);
            statements.push_back(sql);
        });
    });

    // The callbacks are empty because only the SQL matters. The four calls pair the newest page
    // and the page before a given row with a one-to-one and a group conversation, as these can
    // lead to different statements.
    messages.fetchChatContentWithLogoname("alice", "2001", 0, "", {});
    messages.fetchChatContentWithLogoname("alice", "2001", 0, "30", {});
    messages.fetchChatContentWithLogoname("alice", "2001", 40, "", {});
    messages.fetchChatContentWithLogoname("alice", "2001", 40, "30", {});
    messages.fetchChatContentAfter("alice", "2001", "", 50, {});
    messages.fetchChatContentAfter("alice", "2001", "30", 50, {});
    messages.lastUid();
    messages.fetchRecentFriendChat("alice", {});
    messages.findWithName("2002", "alice");
    messages.updateUnread("alice", "2001");
    messages.updateUnreadbygoup("alice", "30");
    messages.saveChatDetail(chatStoreRow("receive", "2003", "", "1800000000000", "new"), "alice");
    messages.saveReceived(chatStoreRow("receive", "2003", "", "1800000000001", "numbered"), "alice", 41);
    // The same number again: the first call stores the message, this one takes the path for a
    // number already known, so the statements of both outcomes are recorded.
    messages.saveReceived(chatStoreRow("receive", "2003", "", "1800000000001", "numbered"), "alice", 41);
    messages.deleteWithName("2004", "bob");
    messages.deleteWithid("2005");
    messages.deleteWithGrupid("31");
    IMFriendInfo member;
    member.uid = "3002";
    member.classid = "5";
    contacts.saveContactFriend(member, IMFriendInfo::kFriend, "alice");
    IMGoupInfo group;
    group.group_id = "12";
    group.group_name = "一年级1班";
    contacts.saveContactGroup(group, IMFriendInfo::kGroup, "alice");
    contacts.replaceContacts("bob", {});
    contacts.restoreFriendsToArrayListWith("alice", "", {});
    contacts.restoreFriendsToArrayListWith("alice", "5", {});
    contacts.findWithContactType("alice", IMFriendInfo::kGroup);
    contacts.findWithContactType("alice", IMFriendInfo::kFriend);
    contacts.findWithGroup_id("alice", "12");
    contacts.findNameWithGroup_id("alice", "12");
    contacts.deleteWithName("bob");
    list.deleteWithName("2001", "alice");
    // Waits for writes that were only queued, such as the unread marks, so that their statements
    // are recorded before the trace is taken off.
    DatabaseQueue::shared().drain();
    // The trace must be off before the plans are read. Otherwise the EXPLAIN statements would be
    // appended to the list while the loop below walks over it, which could invalidate its
    // iterators.
    DatabaseQueue::shared().sync([](SqliteDatabase& connection) { connection.setStatementTrace({}); });

    std::set<std::string> tablesSeen;
    int planned = 0;
    for (const auto& sql : statements) {
        // The text up to the first space; a statement of one word, such as COMMIT, is taken whole
        // because substr accepts npos as the length. Inserts and transaction commands are skipped,
        // as they have no rows to look for.
        const std::string verb = sql.substr(0, sql.find(' '));
        if (verb != "SELECT" && verb != "WITH" && verb != "UPDATE" && verb != "DELETE")
            continue;
        // Queries on the schema table concern the setup of the database, not the rows of the
        // stores.
        if (sql.find("sqlite_master") != std::string::npos)
            continue;
        for (const char* table : {"IMChatDetail_2", "IMContact_new", "IMChatList_3", "IMChatReceived"})
            if (sql.find(table) != std::string::npos)
                tablesSeen.insert(table);
        ++planned;
        // A conversation's page is read in its order, never sorted.
        const bool history
            = sql.find("ORDER BY timestamp DESC") != std::string::npos || sql.find("NOT INDEXED") != std::string::npos;
        // EXPLAIN QUERY PLAN only describes a statement, so the recorded updates and deletes
        // change nothing here, and no arguments are needed for it.
        for (const auto& step : chatPlanQuery("EXPLAIN QUERY PLAN " + sql)) {
            // Only the recent list's own step through its contacts may be a scan.
            const bool scan = step.rfind("SCAN ", 0) == 0 && step != "SCAN contacts";
            // A step starting with SEARCH goes through an index or key, whereas one starting with
            // SCAN reads from end to end. That includes a scan over a whole index, which is
            // rejected too.
            EXPECT_FALSE(scan) << step << "\n  in " << sql;
            // SQLite reports a temporary B-tree when it has to sort because no index supplies the
            // order. For a history that would mean collecting the whole conversation to return one
            // page.
            EXPECT_TRUE(!history || step.find("TEMP B-TREE") == std::string::npos) << step << "\n  in " << sql;
        }
    }
    // Guards against passing on an empty or partial trace: each of the four tables must occur in
    // at least one planned statement.
    EXPECT_EQ(tablesSeen.size(), 4u);
    EXPECT_GE(planned, 18); // a statement for each call above
}

// As the program exits the stores close before the home goes: what was queued
// before is written, and a late reply's write after it is dropped, not run on
// a database opened again in a home being removed.
TEST_F(ChatStoreTest, AWriteAfterTheCloseAtExitIsDroppedNotRunOnAClosingStore)
{
    ChatDB store;
    store.createDataBase();
    // A reply's write, as the contacts list's: queued, then run off the main loop.
    const auto writeContacts = [&](bool& ran) {
        // The flag is set before the store is touched, so it shows whether the job started at all,
        // whatever the store calls return. The job refers to the flag and the store by reference,
        // so both must outlive it.
        DatabaseQueue::shared().async([&](SqliteDatabase&) {
            ran = true;
            store.createDataBase();
            store.replaceContacts("alice", chatStoreContacts());
        });
    };
    bool before = false;
    writeContacts(before);
    // Runs the jobs already queued before it closes, which is why the flag can be checked at once.
    // The home is removed only after this, when no connection uses the files any more.
    DatabaseQueue::shared().closeForExit();
    EXPECT_TRUE(before);
    std::filesystem::remove_all(platform::AppPaths::home());

    bool after = false;
    writeContacts(after);
    // Gives a job that had been accepted the time to run; without the wait the flag could be false
    // merely because its turn had not come.
    DatabaseQueue::shared().drain();
    EXPECT_FALSE(after);
    // Opening the database again would have needed the home directory, so its absence shows that
    // no store was opened after the close.
    EXPECT_FALSE(std::filesystem::exists(platform::AppPaths::home()));
    // The queue is shared by the whole process, so leaving it closed would drop the writes of
    // tests that run later.
    DatabaseQueue::shared().reopenAfterExitForTests();
}
