#include "ChatFixture.h"

#include "chat/ChatDB.h"
#include "chat/ChatDetailDB.h"
#include "chat/ChatListDB.h"
#include "core/SqliteDatabase.h"

using ChatStoreTest = ChatTest;

namespace {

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

std::vector<std::string> chatStoreContents(const std::vector<ChatDetailInfo>& list)
{
    std::vector<std::string> contents;
    for (const auto& info : list)
        contents.push_back(info.content);
    return contents;
}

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
    EXPECT_EQ(chatStoreHistory("alice", "2001", "", &firstUid), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(firstUid, 2);
    EXPECT_EQ(chatStoreHistory("alice", "anything", "31"), (std::vector<std::string>{"group"}));
    EXPECT_EQ(chatStoreHistory("bob", "2001", ""), (std::vector<std::string>{"bob's"}));
    EXPECT_EQ(chatStoreHistory("alice", "x' OR '1'='1", ""), (std::vector<std::string>{"q'"}));
    EXPECT_EQ(chatStoreHistory("alice", "9999", "", &firstUid), std::vector<std::string>{});
    EXPECT_EQ(firstUid, -1);

    ChatDetailDB().fetchChatContentWithLogoname("alice", "2001", 0, "", [](const auto& list, long long) {
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].contact_name, "name-2001");
        EXPECT_EQ(list[0].action, "receive");
        EXPECT_EQ(list[2].action, "send");
    });
    EXPECT_EQ(chatStoreContents(store.findWithName("2001", "alice")),
        (std::vector<std::string>{"b", "a", "c", "group"}));
}

TEST_F(ChatStoreTest, TheRecentListCountsOnlyReceivedUnreadRowsAndSeesMarksOnceDone)
{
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
    EXPECT_EQ(recent[0].contact_id, "2001");
    EXPECT_EQ(recent[0].content, "only");
    EXPECT_EQ(recent[0].unread, 1);
    EXPECT_EQ(recent[1].contact_id, "3002");
    EXPECT_EQ(recent[1].content, "last sent");
    EXPECT_EQ(recent[1].unread, 2); // the sent row is not counted

    // Marked on the database queue; a read issued afterwards sees the marks.
    store.updateUnread("alice", "3002");
    store.updateUnreadbygoup("alice", "31");
    store.fetchRecentFriendChat("alice", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    EXPECT_EQ(recent[1].unread, 0);
    EXPECT_EQ(recent[0].unread, 1);
    store.fetchRecentFriendChat("bob", [&](std::vector<ChatDetailInfo>& list) { recent = list; });
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].unread, 1); // another user's rows keep theirs
}

TEST_F(ChatStoreTest, DeletesReachOnlyTheSignedInUsersRows)
{
    ChatDetailDB store;
    store.createDataBase();
    platform::UserDefaults::standard().setString("login_name", "alice");
    for (const char* user : {"alice", "bob"}) {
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
    store.deleteWithName("2002", "bob");
    EXPECT_TRUE(chatStoreHistory("bob", "2002", "").empty());
    EXPECT_EQ(chatStoreHistory("bob", "", "31"), (std::vector<std::string>{"bob"}));

    // A store without its table answers with nothing.
    SDBManager::defaultDBManager().close();
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    EXPECT_TRUE(chatStoreHistory("alice", "2001", "").empty());
    EXPECT_FALSE(store.saveChatDetail(chatStoreRow("receive", "2001", "", "1", "x"), "alice"));
}

namespace {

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
    EXPECT_EQ(groups[0].groupCount, "2");
    EXPECT_EQ(groups[1].groupCount, "1");
    auto friends = store.findWithContactType("alice", "friend");
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].group_id, "2001");
    EXPECT_EQ(friends[0].groupCount, "2"); // listed under both groups
    EXPECT_EQ(store.findNameWithGroup_id("alice", "13"), "二年级2班");
    EXPECT_EQ(store.findNameWithGroup_id("alice", "99"), "");
    auto members = store.findWithGroup_id("alice", "12");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].name, "李妈妈");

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
    chats.deleteWithName("12", "alice");
    EXPECT_FALSE(chats.findWithName("12", "alice"));
}
