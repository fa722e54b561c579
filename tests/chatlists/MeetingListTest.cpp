// The voice parents' meeting list against the fake chat server: the chat
// sign-in id by user type, group rows (icon by size, title, description),
// loads that end without a token, with a failure or with nobody to sign in,
// and opening a group.
#include "clients/chat/IMClient.h"
#include "chat/MessageDisplayViewController.h"
#include "chat/VoiceMeetingTableViewCell.h"
#include "chat/VoiceMeetingViewController.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SNUser.h"
#include "support/FakeChatServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace hs;
using platform::Json;
using testsupport::FakeChatServer;
using testsupport::LoopbackReply;

namespace {

// The id is the class id plus 400, so class 101 gets id 501. Keeping the two apart lets a test
// tell which of them a conversation was opened with.
Json meetingGroup(
    long long classId, const std::string& name, const std::string& count, const std::string& desc)
{
    return {{"id", classId + 400}, {"classid", classId}, {"name", name}, {"count", count}, {"desc", desc},
        {"role", ""}, {"type", 0}, {"memberlist", Json::array()}};
}

} // namespace

// Tests start as a parent, type "3", and switch with signInAs() where they need a teacher. The
// server must have its groups before open(), which shows the screen and waits for the load.
class MeetingListTest : public ScreenTest {
protected:
    MeetingListTest()
    {
        // Drained before the close, so that queued work does not meet a closed database.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        signInAs("3");
        // The skinned bar the screens are seen under.
        platform::UserDefaults::standard().setString("skin_title", "iOS7NavBk1");
    }
    ~MeetingListTest() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }

    // Sets the type, the login name and the user together so that they agree: "1" gives teacher
    // 2001, and any other value gives parent 3001.
    static void signInAs(const std::string& type)
    {
        platform::UserDefaults::standard().setString("type", type);
        platform::UserDefaults::standard().setString("login_name", type == "1" ? "teacher01" : "parent01");
        auto user = std::make_shared<SNUser>();
        user->userId = type == "1" ? 2001 : 3001;
        user->name = type == "1" ? "王老师" : "李小明家长";
        SNUser::setCurrentUser(user);
    }

    // Shows the list and waits until its first load has ended.
    std::shared_ptr<VoiceMeetingViewController> open()
    {
        // Each call builds a new screen and a new driver, so rows from an earlier pass cannot
        // satisfy a later check.
        screen_ = std::make_shared<VoiceMeetingViewController>();
        ui_ = show(screen_);
        ui_.finishAnimations();
        settle();
        return screen_;
    }

    void settle()
    {
        // If no load is running this passes at once, which suits the case where nobody can be
        // signed in. The layout afterwards gives row() cells to find.
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen_->isLoading(); }));
        ui_.finishAnimations();
        ui_.layout();
    }

    // Gives null when the table has no cell for the index or the cell is of another class, so
    // callers that use the result check it first.
    std::shared_ptr<VoiceMeetingTableViewCell> row(int index)
    {
        return std::dynamic_pointer_cast<VoiceMeetingTableViewCell>(
            screen_->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, index}));
    }

    // Lists the ids in request order since the log was last cleared; comparing the whole vector
    // also checks how many sign-ins there were.
    std::vector<std::string> signInIds() const
    {
        std::vector<std::string> ids;
        for (const auto& request : server.requests("/api/login"))
            ids.push_back(request.formValue("userid"));
        return ids;
    }

    // Declared first, so it outlives the fixture's references to the screen and its driver.
    FakeChatServer server;
    std::shared_ptr<VoiceMeetingViewController> screen_;
    UiDriver ui_;
};

TEST_F(MeetingListTest, RowsShowTheGroupsIconBySizeItsNameWithCountAndItsDescription)
{
    // The pairs 99/100 and 49/50 sit on the two limits: 100 and more gives newsms_icon1, 50 to 99
    // gives newsms_icon3, and anything below gives newsms_icon2. "60人" is read as 60 and lands in
    // the middle range.
    const struct {
        const char* count;
        const char* icon;
    } cases[] = {
        {"100", "newsms_icon1"}, {"250", "newsms_icon1"}, {"99", "newsms_icon3"}, {"50", "newsms_icon3"},
        {"49", "newsms_icon2"}, {"0", "newsms_icon2"}, {"很多", "newsms_icon2"}, // not a number: 0
        {"", "newsms_icon2"}, {"60人", "newsms_icon3"}, // leading digits count
    };
    Json groups = Json::array();
    // The index in the name and the description makes every row distinct, so a row showing another
    // group's data would be noticed.
    for (size_t i = 0; i < std::size(cases); ++i)
        groups.push_back(meetingGroup(101 + static_cast<long long>(i), "班级群" + std::to_string(i),
            cases[i].count, "家长会" + std::to_string(i)));
    server.setGroups(groups);
    open();
    ASSERT_EQ(screen_->tableView()->numberOfRowsInSection(0), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string("count \"") + cases[i].count + "\"");
        auto cell = row(static_cast<int>(i));
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->iconImageView()->image(), nullptr);
        EXPECT_EQ(cell->iconImageView()->image()->name(), cases[i].icon);
        // The title uses the count as it was received, not the number read from it: "很多" gives
        // "班级群6(很多人)" and "60人" gives "班级群8(60人人)".
        EXPECT_EQ(cell->titleLabel()->text(), "班级群" + std::to_string(i) + "(" + cases[i].count + "人)");
        EXPECT_EQ(cell->textlabel()->text(), "家长会" + std::to_string(i));
        // These groups carry no time, so the label must be empty.
        EXPECT_EQ(cell->timeLabel()->text(), "");
    }
    EXPECT_TRUE(ui_.overlays().empty());
}

TEST_F(MeetingListTest, ATeacherSignsInWithTheUserIdAParentWithTheNameThenTheTokenAsksForGroups)
{
    server.setGroups(Json::array({meetingGroup(101, "一(1)班家长群", "4", "一年级一(1)班")}));
    const struct {
        const char* type;
        const char* id;
    } cases[] = {{"1", "2001"}, {"3", "李小明家长"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Without this the second pass would also count the first pass's sign-in and list request.
        server.http().clearRequests();
        signInAs(c.type);
        open();
        EXPECT_EQ(signInIds(), std::vector<std::string>{c.id});
        const auto lists = server.requests("/group/checkgrouplist");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].formValue("token"), server.token());
        EXPECT_EQ(screen_->arrayList().size(), 1u);
    }
}

TEST_F(MeetingListTest, ALoadThatFailsOrGetsNoTokenEndsQuietlyAndKeepsTheRows)
{
    server.setGroups(Json::array({meetingGroup(101, "一(1)班家长群", "4", "一年级一(1)班")}));
    // This load has to succeed, because its single row is what the cases below expect to keep.
    open();
    ASSERT_EQ(screen_->arrayList().size(), 1u);
    // The list has separators once groups came.
    EXPECT_EQ(screen_->tableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::SingleLine);

    // The cases run in order on the same screen, and what one arranges carries over. The empty
    // token of the first lasts until the third sets a new one; the second is not affected, as its
    // sign-in fails outright.
    const struct {
        const char* what;
        std::function<void()> arrange;
        size_t signIns; // asked for on this load
        size_t groupRequests;
    } cases[] = {
        {"sign-in without a token", [&] { server.setToken(""); }, 1, 0},
        {"sign-in refused by the server",
            [&] { server.http().enqueue(LoopbackReply::text("busy", "text/plain", 500)); }, 1, 0},
        {"group list failing",
            [&] {
                server.setToken("chat-token-2");
                // The sign-in consumes this reply, which leaves the failure queued next for the
                // group list.
                server.http().enqueue(LoopbackReply::json({{"token", "chat-token-2"}, {"user", nullptr}}));
                server.http().enqueue(LoopbackReply::text("busy", "text/plain", 500));
            },
            1, 1},
        {"a parent without a name: nobody to sign in",
            [&] {
                // The type is still "3" from the constructor, so the missing name is what counts.
                // The id 3001 is not used in its place, and no request is sent.
                auto nameless = std::make_shared<SNUser>();
                nameless->userId = 3001;
                SNUser::setCurrentUser(nameless);
            },
            0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.http().clearRequests();
        c.arrange();
        // Pulled down: loads again, with its overlay.
        screen_->refresh();
        // Checked before settle(), since the overlay goes away when the load ends. With nobody to
        // sign in, no overlay is expected or checked.
        if (c.signIns) {
            EXPECT_TRUE(ui_.showsOverlayText("加载中..."));
        }
        settle();
        EXPECT_EQ(server.requests("/api/login").size(), c.signIns);
        EXPECT_EQ(server.requests("/group/checkgrouplist").size(), c.groupRequests);
        ui_.finishAnimations();
        // Ending quietly means that neither an overlay nor an alert is left for the user to
        // dismiss.
        EXPECT_TRUE(ui_.overlays().empty());
        EXPECT_TRUE(ui_.alerts().empty());
        EXPECT_EQ(screen_->arrayList().size(), 1u);
        EXPECT_TRUE(ui_.showing("一(1)班家长群(4人)"));
    }
}

TEST_F(MeetingListTest, AGroupOpensItsConversationByClassIdUnderItsDescription)
{
    // 2147483648 is one more than a signed 32-bit integer can hold, so the second group shows that
    // a large class id reaches the conversation unchanged.
    server.setGroups(Json::array({meetingGroup(101, "一(1)班家长群", "4", "一年级一(1)班"),
        meetingGroup(2147483648LL, "大班群", "120", "全校家长会")}));
    open();
    ui_.layout();
    // The picture is taken before any row is tapped, while the list is the topmost screen.
    ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, screenshotPath("chatlists-meeting-list.png"), 2));
    const struct {
        const char* row;
        const char* contact;
        const char* title;
    } cases[]
        = {{"一(1)班家长群(4人)", "101", "一年级一(1)班"}, {"大班群(120人)", "2147483648", "全校家长会"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(ui_.tap(c.row));
        ui_.finishAnimations();
        auto chat = ui_.topScreenAs<MessageDisplayViewController>();
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(ui_.modalStack().size(), 2u);
        EXPECT_EQ(chat->type, 0);
        // The contact is the class id, 101, and not the group's id, 501. The chat's title is
        // likewise the description, although the tapped row shows the name and count.
        EXPECT_EQ(chat->contact_id, c.contact);
        EXPECT_EQ(chat->title(), c.title);
        EXPECT_TRUE(chat->isShowSendName());
        // Closes the chat so that the next row can be tapped and the modal stack is back to one
        // entry before it is counted again.
        chat->onBack();
        ui_.finishAnimations();
    }
}

// The chat sign-in and the group list in every hostile shape: each load ends and
// every row it shows can be drawn.
TEST_F(MeetingListTest, EveryHostileReplyEndsTheLoad)
{
    testsupport::HostileReplySweep sweep;
    // Both replies are well formed here and serve as the samples for the sweep; a single group is
    // enough to give a row.
    sweep.route(server.http(), "POST", "/api/login",
             Json{{"token", "chat-token-1"}, {"user", {{"remoteId", "3001"}}}})
        .route(server.http(), "POST", "/group/checkgrouplist",
            Json{{"code", "1"}, {"value", "ok"}, {"type", "0"},
                {"list", Json::array({meetingGroup(101, "一(1)班家长群", "3", "一(1)班")})}});
    sweep.run([&](const std::string&) {
        open();
        ASSERT_TRUE(testsupport::settleRequests());
        // The cells are requested and dropped: building each row from damaged data is the check,
        // and a reply that yields no rows passes as well.
        for (int i = 0; i < screen_->tableView()->numberOfRowsInSection(0); ++i)
            row(i);
    });
}
