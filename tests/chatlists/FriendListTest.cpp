// The group member and friend list against the fake chat server, used as a
// person uses it: the read on showing (sign-in key, token), collapsed groups,
// the search by description and by member name, opening a chat from either
// table, failed reads and pull-downs, the title, and the conversation's sheet
// entry that opens it.
#include "chat/FriendTableViewController.h"
#include "clients/chat/IMClient.h"
#include "chat/MessageDisplayViewController.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SNUser.h"
#include "support/FakeChatServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;
using testsupport::FakeChatServer;
using testsupport::LoopbackReply;

namespace {

// With a null name the "name" key is left out altogether, so the reply holds a member without a
// name, not one with an empty name. userid and remoteid carry the same value.
Json friendMember(const std::string& userid, const char* name)
{
    Json member = {{"userid", userid}, {"remoteid", userid}, {"role", "parent"}};
    if (name)
        member["name"] = name;
    return member;
}

// Two class groups sharing 王老师 and 陈家长, and a group without a description
// holding a member without a name and one whose name holds a description.
Json friendGroups()
{
    // The searches below depend on these exact texts. 503 has no "desc", 3005 has no name, and
    // 3007 is named 一(1)班班长, so a search for 一(1)班 would also turn up that member if names were
    // searched after a description had matched. The first entry doubles as the sample group of the
    // hostile reply test.
    return Json::array({
        {{"id", "501"}, {"classid", 101}, {"name", "一(1)班家长群"}, {"desc", "一(1)班"}, {"count", "3"},
            {"memberlist",
                {friendMember("2001", "王老师"), friendMember("3001", "李小明家长"),
                    friendMember("3003", "陈家长")}}},
        {{"id", "502"}, {"classid", 102}, {"name", "二(2)班家长群"}, {"desc", "二(2)班"}, {"count", "3"},
            {"memberlist",
                {friendMember("2001", "王老师"), friendMember("3003", "陈家长"),
                    friendMember("3004", "刘家长")}}},
        {{"id", "503"}, {"classid", 103}, {"name", "兴趣小组"}, {"count", "2"},
            {"memberlist",
                {friendMember("3005", nullptr), friendMember("3006", "李四"),
                    friendMember("3007", "一(1)班班长")}}},
    });
}

// What a table shows: one line per section, "<group name>: <member> <member>".
std::vector<std::string> friendShown(
    platform::TableView& table, const std::vector<FriendTableViewController::Group>& groups)
{
    // A closed group reports no rows, so its line ends at the colon, as in "兴趣小组:". With rows it
    // becomes "兴趣小组: 李四".
    std::vector<std::string> lines;
    for (int section = 0; section < table.numberOfSections(); ++section) {
        // The table and the list are separate inputs. If the table has more sections than the list
        // has groups, "?" appears in the line and the comparison fails, with no read past the end.
        std::string line = section < static_cast<int>(groups.size()) ? groups[section]->name : "?";
        line += ":";
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
            // A row whose cell the table does not hand out is still written, so the number of
            // entries matches the number of rows.
            auto cell = table.cellForRowAtIndexPath({section, row});
            line += " " + (cell ? cell->textLabel().text() : std::string("(off screen)"));
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The user defaults, the current user, the community lookup and the database manager are shared by
// the whole process, so the constructor sets up what a test relies on. The destructor clears the
// user and the lookup, but the values written to the defaults stay.
class FriendListTest : public ScreenTest {
protected:
    FriendListTest()
    {
        // Queued database work is drained before the close, so that it does not run against a
        // closed database. The destructor keeps the same order.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("login_name", "13900000001");
        defaults.setString("type", "1");
        signIn(2001, "王老师");
        // The first function does nothing and the second finds no id, which is why the chats
        // opened below are expected to have an empty numberid.
        IMClient::setCommunityLookup({[](const std::string&, const std::string&) {},
            [](const std::string&) { return std::optional<std::string>(); }});
        // The groups have to be in place before a test shows the screen, because showing it starts
        // the first read.
        server.setGroups(friendGroups());
    }
    ~FriendListTest() override
    {
        DatabaseQueue::shared().drain();
        IMClient::setCommunityLookup({});
        SNUser::setCurrentUser(nullptr);
        SDBManager::defaultDBManager().close();
    }

    // Replaces the current user with a new object. The "type" default is not touched, so a test
    // that changes the kind of user has to set that as well.
    static void signIn(long long id, const std::string& name)
    {
        auto user = std::make_shared<SNUser>();
        user->userId = id;
        user->name = name;
        SNUser::setCurrentUser(user);
    }

    // Shows the list and waits for its first read.
    UiDriver open(const std::string& groupId = "")
    {
        // A fresh screen on each call lets a test that opens the list in a loop begin with closed
        // groups and an inactive search. group_id is set before the screen is shown, since the
        // title depends on it.
        screen = std::make_shared<FriendTableViewController>();
        screen->group_id = groupId;
        UiDriver ui = show(screen);
        waitRead();
        ui.layout();
        return ui;
    }

    // Stands for "a read is running": an overlay that is attached to the view but no longer
    // showing does not count.
    bool overlayUp() const
    {
        for (const auto& hud : platform::ProgressHud::allHUDsForView(*screen->view()))
            if (hud->isShowing())
                return true;
        return false;
    }
    void waitRead()
    {
        // Without an overlay the condition holds at once, so call this after the step that starts
        // the read. A timeout marks the test as failed but returns from this helper alone; the
        // caller carries on.
        ASSERT_TRUE(MainLoopWait::until([&] { return !overlayUp(); }));
    }

    std::vector<std::string> mainRows() { return friendShown(*screen->tableView(), screen->arrayList()); }
    std::vector<std::string> resultRows()
    {
        // Section names must come from the filtered groups here. With arrayList() a result section
        // would be labelled with whichever group has the same index in the full list.
        return friendShown(
            *screen->searchDisplayController()->searchResultsTableView(), screen->filteredListContent());
    }

    void search(UiDriver& ui, const std::string& text)
    {
        // The text goes through the keyboard, as a person's typing would, and is not set on the
        // bar directly. The search bar must have the focus by the time the loop starts, since the
        // loop ends only when the deletes have emptied its text. Clearing first lets one screen
        // serve several searches.
        screen->onSearch();
        ui.finishAnimations();
        auto& keyboard = platform::Keyboard::sharedKeyboard();
        while (!screen->searchBar()->text().empty())
            keyboard.deleteBackward();
        keyboard.type(text);
        ui.layout();
    }

    // Declared before the screen, so it is ready when the constructor body sets the groups and is
    // destroyed after the fixture's own reference to the screen.
    FakeChatServer server;
    std::shared_ptr<FriendTableViewController> screen;
};

TEST_F(FriendListTest, SignsInWithTheUsersChatKeyThenAsksForTheGroupsWithTheToken)
{
    struct Case {
        const char* type;
        long long id;
        const char* name;
        const char* key;
    };
    // Type "1" signs in with the user id, 2001, while type "3" signs in with the name. The id 3001
    // must not appear as the key in the second pass.
    for (const Case& c : {Case{"1", 2001, "王老师", "2001"}, Case{"3", 3001, "李小明家长", "李小明家长"}}) {
        SCOPED_TRACE(c.key);
        // Clearing the log makes the counts of one request below apply to this pass alone.
        server.http().clearRequests();
        platform::UserDefaults::standard().setString("type", c.type);
        signIn(c.id, c.name);
        UiDriver ui = open();
        const auto logins = server.requests("/api/login");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].formValue("userid"), c.key);
        const auto lists = server.requests("/group/checkgrouplist");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].formValue("token"), server.token());
        EXPECT_EQ(screen->token(), server.token());
        EXPECT_EQ(screen->arrayList().size(), 3u);
    }
}

TEST_F(FriendListTest, GroupsStartClosedAndAHeaderTapOpensOrClosesOnlyItsGroup)
{
    UiDriver ui = open();
    EXPECT_EQ(mainRows(), (std::vector<std::string>{"一(1)班家长群:", "二(2)班家长群:", "兴趣小组:"}));
    EXPECT_TRUE(ui.shows("二(2)班家长群"));
    // 陈家长 belongs to two groups, so this would fail if either of them started open.
    EXPECT_FALSE(ui.shows("陈家长"));

    ASSERT_TRUE(ui.tap("二(2)班家长群"));
    ui.layout();
    // 王老师 and 陈家长 are also in the first group, yet its line stays empty: the open state belongs to
    // the group, not to its members.
    EXPECT_EQ(mainRows(),
        (std::vector<std::string>{"一(1)班家长群:", "二(2)班家长群: 王老师 陈家长 刘家长", "兴趣小组:"}));
    EXPECT_TRUE(ui.shows("刘家长"));

    ASSERT_TRUE(ui.tap("二(2)班家长群"));
    ui.layout();
    EXPECT_FALSE(ui.shows("刘家长"));

    // A new read replaces the groups: an opened one is closed again.
    ASSERT_TRUE(ui.tap("一(1)班家长群"));
    // Pulling the table down by 90 starts the second read. The count of two below is the read on
    // showing plus this one.
    UiMotion(ui).drag(*screen->tableView(), 0, 90);
    waitRead();
    ui.layout();
    EXPECT_EQ(server.requests("/group/checkgrouplist").size(), 2u);
    EXPECT_EQ(mainRows(), (std::vector<std::string>{"一(1)班家长群:", "二(2)班家长群:", "兴趣小组:"}));
}

TEST_F(FriendListTest, SearchFindsWholeGroupsByDescriptionElseMatchingMembersPerGroup)
{
    UiDriver ui = open();
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    };
    // 班 is in the descriptions of 501 and 502, so both come whole and 一(1)班班长 in 503 is left out.
    // 李 is in no description, so names are searched: 501 and 503 give one member each, and 502 has
    // no match and gets no section. 家长群 occurs in two group names but in no description or member
    // name, hence no rows.
    const Case cases[] = {
        // Descriptions win: whole groups, members not searched.
        {"一(1)班", {"一(1)班家长群: 王老师 李小明家长 陈家长"}},
        {"班", {"一(1)班家长群: 王老师 李小明家长 陈家长", "二(2)班家长群: 王老师 陈家长 刘家长"}},
        // Members: one result group per group with a match, a member of two groups in both.
        {"陈", {"一(1)班家长群: 陈家长", "二(2)班家长群: 陈家长"}},
        {"李", {"一(1)班家长群: 李小明家长", "兴趣小组: 李四"}},
        // Group names are not searched; nothing found at all.
        {"家长群", {}},
        {"赵", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        search(ui, c.text);
        // Holds for the cases without matches too: typed text shows the results table even when it
        // is empty.
        EXPECT_TRUE(screen->searchDisplayController()->isShowingResults());
        EXPECT_EQ(resultRows(), c.rows);
    }
    // The main list keeps its closed groups under the results.
    EXPECT_EQ(mainRows(), (std::vector<std::string>{"一(1)班家长群:", "二(2)班家长群:", "兴趣小组:"}));

    // Emptied text matches nothing and shows no results.
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    while (!screen->searchBar()->text().empty())
        keyboard.deleteBackward();
    EXPECT_TRUE(screen->filteredListContent().empty());
    EXPECT_FALSE(screen->searchDisplayController()->isShowingResults());
    // Calls the filter directly as well, without the search bar in between.
    screen->filterContentForSearchText("", "");
    EXPECT_TRUE(screen->filteredListContent().empty());
}

TEST_F(FriendListTest, OpeningAMemberPresentsItsOneToOneChatFromEitherTable)
{
    UiDriver ui = open();
    // The chat is presented inside its own navigation controller, so it is looked up as the first
    // screen of the topmost modal entry. A failed ASSERT leaves only this lambda, and the test
    // goes on after it.
    auto expectChat = [&](const std::string& userid, const std::string& name) {
        ASSERT_EQ(ui.modalStack().size(), 2u) << "the list's stack, then the chat";
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(ui.modalStack().back());
        ASSERT_NE(nav, nullptr);
        auto chat = std::dynamic_pointer_cast<MessageDisplayViewController>(nav->viewControllers().front());
        ASSERT_NE(chat, nullptr);
        // Type 1 goes with a contact_id that is a member's userid; the group conversation further
        // down uses type 0 with a group id.
        EXPECT_EQ(chat->type, 1);
        EXPECT_EQ(chat->contact_id, userid);
        EXPECT_EQ(chat->title(), name);
        EXPECT_EQ(chat->numberid, "") << "no community id is known";
    };

    ASSERT_TRUE(ui.tap("二(2)班家长群"));
    ui.layout();
    ASSERT_TRUE(ui.tap("刘家长"));
    ui.finishAnimations();
    expectChat("3004", "刘家长");
    // The tapped row must not stay selected behind the chat.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());

    // Back from the chat the list is read again.
    screen->dismissViewController(false);
    ui.finishAnimations();
    waitRead();
    // One sign-in came from the first showing and one from the return, so the token is asked for
    // again with the new read.
    EXPECT_EQ(server.requests("/api/login").size(), 2u);

    // From the results: the second group's row, and the search ends.
    search(ui, "陈");
    ui.layout();
    auto& results = *screen->searchDisplayController()->searchResultsTableView();
    // Section 1 is 二(2)班家长群, the second group with a match. The cell is tapped directly because
    // 陈家长 stands in both result sections and a tap by text would not say which one is meant.
    auto cell = results.cellForRowAtIndexPath({1, 0});
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui.tap(*cell));
    ui.finishAnimations();
    expectChat("3003", "陈家长");
    // Opening a chat from the results also ends the search, so the bar is hidden again.
    EXPECT_FALSE(screen->searchDisplayController()->isActive());
    EXPECT_TRUE(screen->searchBar()->isHidden());
}

TEST_F(FriendListTest, AFailedOrUnsendableReadKeepsTheListAndEndsThePullDown)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        size_t logins; // further sign-ins sent
        size_t lists; // further group lists asked for
    };
    const Case cases[] = {
        {"sign-in fails", [this] { server.http().enqueue(LoopbackReply::text("<html>", "text/html", 500)); },
            1, 0},
        {"sign-in without token", [this] { server.setToken(""); }, 1, 0},
        {"group list fails",
            [this] {
                // Queued replies are used up in order of the requests. The sign-in takes this good
                // one, so the failure queued after it reaches the group list; queued alone, the
                // failure would hit the sign-in, as in the first case.
                server.http().enqueue(LoopbackReply::json({{"token", "chat-token-2"}, {"user", nullptr}}));
                server.http().enqueue(LoopbackReply::text("", "text/plain", 500));
            },
            1, 1},
        {"no signed-in user", [] { SNUser::setCurrentUser(nullptr); }, 0, 0},
        {"parent without a name",
            [] {
                // Type "3" signs in by name, so an empty name leaves no key to send and neither
                // request goes out.
                platform::UserDefaults::standard().setString("type", "3");
                signIn(3001, "");
            },
            0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case changed. The read in open() has to succeed, or there would
        // be no list to keep.
        server.setToken("chat-token-1");
        platform::UserDefaults::standard().setString("type", "1");
        signIn(2001, "王老师");
        UiDriver ui = open();
        // A successful read closes opened groups, so a group that is still open at the end shows
        // that the list was not replaced.
        ASSERT_TRUE(ui.tap("一(1)班家长群"));
        // Counted after the first read, so that the case's numbers cover the pull-down alone.
        const size_t logins = server.requests("/api/login").size();
        const size_t lists = server.requests("/group/checkgrouplist").size();

        c.arrange();
        UiMotion(ui).drag(*screen->tableView(), 0, 90);
        waitRead();
        // Where nothing is sent there may be no overlay to wait for, so the loading state of the
        // pull-down is awaited separately.
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->loading(); }));
        ui.finishAnimations();
        ui.layout();
        EXPECT_EQ(server.requests("/api/login").size(), logins + c.logins);
        EXPECT_EQ(server.requests("/group/checkgrouplist").size(), lists + c.lists);
        EXPECT_EQ(mainRows(),
            (std::vector<std::string>{
                "一(1)班家长群: 王老师 李小明家长 陈家长", "二(2)班家长群:", "兴趣小组:"}));
        // The label is back at its resting text, so the list can be pulled again after a failure.
        EXPECT_EQ(screen->refreshLabel()->text(), DragReloadTableViewController::kTextPull);
        EXPECT_TRUE(ui.overlays().empty());
    }
}

TEST_F(FriendListTest, TheTitleSaysGroupMembersOnlyWithAGroupId)
{
    for (const auto& [groupId, title] :
        std::map<std::string, std::string>{{"", "查看好友"}, {"501", "查看组成员"}}) {
        UiDriver ui = open(groupId);
        EXPECT_EQ(ui.navigationTitle(), title);
        EXPECT_EQ(screen->arrayList().size(), 3u) << "the same list either way";
    }
}

TEST_F(FriendListTest, TheGroupConversationsSheetPushesTheMemberListOfItsGroup)
{
    auto chat = std::make_shared<MessageDisplayViewController>();
    // Type 0 makes this a group conversation, whose contact_id is the group id handed on to the
    // member list.
    chat->type = 0;
    chat->contact_id = "501";
    chat->setTitle("一(1)班");
    UiDriver ui = show(chat);
    ui.finishAnimations();
    // The sheet has to be up before it can be answered by the text of its entry.
    chat->onActiveSheet();
    ASSERT_TRUE(ui.answerActionSheet("查看组成员"));
    ui.finishAnimations();
    auto members = ui.topScreenAs<FriendTableViewController>();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->group_id, "501");
    EXPECT_EQ(ui.navigationTitle(), "查看组成员");
    // The list is pushed above the chat on the same navigation stack: two screens, with the chat
    // underneath.
    EXPECT_EQ(ui.navigationStack().size(), 2u);
}

// The chat sign-in and the group list in every hostile shape: each read ends,
// the list shows what it could read, and a search over it works.
TEST_F(FriendListTest, EveryHostileReplyLeavesTheListUsable)
{
    testsupport::HostileReplySweep sweep;
    // Both routes get a well-formed reply as the sample for the sweep. One group is enough, and it
    // has a member matching 李, so the search below has something to find when the data survives.
    sweep.route(server.http(), "POST", "/api/login",
             Json{{"token", "chat-token-1"}, {"user", {{"remoteId", "2001"}}}})
        .route(server.http(), "POST", "/group/checkgrouplist",
            Json{{"code", "1"}, {"value", "ok"}, {"type", "0"},
                {"list", Json::array({friendGroups()[0]})}});
    sweep.run([&](const std::string&) {
        UiDriver ui = open();
        ASSERT_TRUE(testsupport::settleRequests());
        // The returned lines are dropped on purpose. What a damaged reply should show is not
        // fixed, but asking for every section and row must work.
        mainRows();
        search(ui, "李");
        resultRows();
        // The search is ended before the next pass replaces the screen, so it does not stay active
        // into that pass.
        screen->searchDisplayController()->setActive(false, false);
        ui.finishAnimations();
    });
}
