// The recent-chats list against the message store and the fake chat server: what
// a row shows, the empty notice, reloading on arrival without a banner, opening
// and composing, and deletes that stay with the signed-in login name.
#include "chat/FriendTableViewController.h"
#include "chat/IMTableViewController.h"
#include "chat/MessageDisplayViewController.h"
#include "chat/MessageTableViewCell.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SNUser.h"
#include "core/TimeHelper.h"
#include "support/FakeChatServer.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NotificationBanner.h"

#include <functional>

using namespace hs;
using platform::Json;
using testsupport::FakeChatServer;

namespace {

// Runs the recent-chats list against a real message store and a fake chat server, and checks the
// row preview helpers on their own. Tests save records through recentSave() or push frames from
// the server, open the list with open(), and then look at the cells, the list's own array and the
// stored rows. The fixture signs in under a login name that differs from the user's name and id,
// because stored rows belong to the login name. Tests that push frames call connect() first, and
// after an arrival they run pending work and lay out before reading the screen.
const char* const kRecentLogin = "parent01";

// Builds a stored message. One name fills both the contact and the session name, and an empty
// group makes it a one-to-one message, the kind the list shows.
ChatDetailInfo recentRecord(const std::string& action, const std::string& contact, const std::string& name,
    const std::string& content, const std::string& kind, long long seconds, const std::string& group = "")
{
    ChatDetailInfo info;
    info.action = action;
    info.contact_id = contact;
    info.contact_name = name;
    info.group_id = group;
    info.session_name = name;
    // The store takes milliseconds as text, so three zeros are appended to the seconds: 1765600000
    // becomes "1765600000000".
    info.timestamp = std::to_string(seconds) + "000";
    info.content = content;
    info.content_type = kind;
    info.usertype = "1";
    info.type = "message";
    return info;
}

// Creates the database on each call, so a test may save before any screen has opened the store.
// Without an owner the row goes to the signed-in login name.
void recentSave(const ChatDetailInfo& info, const std::string& owner = kRecentLogin)
{
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(info, owner);
}

// Counts a contact's rows for one owner, group messages included. In the delete test, contact 2001
// therefore starts at 2: one direct message and one from a group.
size_t recentStored(const std::string& contact, const std::string& owner)
{
    return ChatDetailDB().findWithName(contact, owner).size();
}

// A text message as the fake server pushes it. The sender's name appears both inside "from" and at
// the top level.
Json recentFrame(const std::string& from, const std::string& name, const std::string& content)
{
    return {{"type", "message"}, {"from", {{"id", from}, {"name", name}}}, {"content", content},
        {"msg_type", ""}, {"content_type", "txt"}, {"usertype", "1"}, {"name", name}};
}

} // namespace

class RecentChatsTest : public ScreenTest {
protected:
    RecentChatsTest()
    {
        // Work left in the queue finishes before the database is closed, so this test's store
        // starts from a settled state.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("login_name", kRecentLogin);
        // The skinned bar the screens are seen under.
        platform::UserDefaults::standard().setString("skin_title", "iOS7NavBk1");
        // A parent: the chat server knows her by name, the store by login name.
        defaults.setString("type", "3");
        // Neither the id nor the name equals the login name. The first test stores rows under both
        // of them and expects neither to be listed.
        auto user = std::make_shared<SNUser>();
        user->userId = 3001;
        user->name = "李小明家长";
        SNUser::setCurrentUser(user);
        IMClient::setCommunityLookup({[](const std::string&, const std::string&) {},
            [](const std::string&) { return std::optional<std::string>(); }});
        // The client is shared by the whole process, so a connection from an earlier test may
        // still be closing. The result is not checked: a timeout here does not fail the test by
        // itself.
        MainLoopWait::until([] { return !IMClient::sharedClient().hasConnection(); });
    }
    ~RecentChatsTest() override
    {
        DatabaseQueue::shared().drain();
        IMClient::setCommunityLookup({});
        SDBManager::defaultDBManager().close();
    }

    // Shows a fresh list and brings it to rest: the animations end, then pending work runs, and
    // the layout comes last so that rows added by that work have their frames. Each call replaces
    // screen_ and ui_, so cells fetched earlier belong to the old list.
    std::shared_ptr<IMTableViewController> open()
    {
        screen_ = std::make_shared<IMTableViewController>();
        ui_ = show(screen_);
        ui_.finishAnimations();
        ui_.runPending();
        ui_.layout();
        return screen_;
    }

    // Gives null when the table has no cell at the index or the cell is of another class. It reads
    // screen_, so the list must have been set before.
    std::shared_ptr<MessageTableViewCell> row(int index)
    {
        return std::dynamic_pointer_cast<MessageTableViewCell>(
            screen_->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, index}));
    }

    // Signs in and waits until the server has seen one login more than before the call. The count
    // is taken before LoginIMServer(), as one taken afterwards might already include the new
    // frame. The token has to be set before the login.
    void connect()
    {
        auto& client = IMClient::sharedClient();
        client.setImtoken(server.token());
        const size_t logins = server.frames("login").size();
        client.LoginIMServer();
        ASSERT_TRUE(MainLoopWait::until([&] { return server.frames("login").size() == logins + 1; }));
    }

    // Lays out once more before drawing, so changes made since the last layout are in the picture.
    void shoot(const std::string& name)
    {
        ui_.layout();
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, screenshotPath(name), 2));
    }

    // Members are built before the constructor's body runs and destroyed in reverse order, so the
    // server is already there while the body waits and is destroyed after ui_ and screen_.
    FakeChatServer server;
    std::shared_ptr<IMTableViewController> screen_;
    UiDriver ui_;
};

// The rows are expected in the order in which the contacts were first saved, which is also the
// order of their ids. It is not newest first: contact 2002 has the latest message and still stands
// second.
TEST_F(RecentChatsTest, EachContactShowsItsNewestMessageTimeAndUnreadCountFromTheLoginNamesRows)
{
    const long long t = 1765600000;
    // 2001: a text, then a picture (newest); both received and unread.
    recentSave(recentRecord("receive", "2001", "王老师", "明天见", "txt", t));
    // The address is stored as the content, yet the row must show "[图片]" in its place.
    recentSave(recentRecord("receive", "2001", "王老师", "http://h/p.jpg", "picture", t + 60));
    // 2002: 150 unread, a voice message last.
    for (int i = 0; i < 149; ++i)
        recentSave(recentRecord("receive", "2002", "李老师", "第" + std::to_string(i) + "条", "txt", t + i));
    // With the 149 texts above this makes 150 unread, past what the badge counts out, so it reads
    // "99+". At t + 500 it is also later than the last text, at t + 148, which makes it the row's
    // preview.
    recentSave(recentRecord("receive", "2002", "李老师", "2.0,http://h/v.spx", "audio", t + 500));
    // 2003: only what this user sent, so nothing unread.
    recentSave(recentRecord("send", "2003", "陈老师", "谢谢老师", "txt", t + 30));
    // Never listed: a group conversation, and rows kept under the keys the chat
    // server knows the user by (her name, her id) instead of her login name.
    recentSave(recentRecord("receive", "2004", "群里的人", "群消息", "txt", t, "101"));
    // This row and the next use contact ids found nowhere else, so listing either would raise the
    // row count above 3.
    recentSave(recentRecord("receive", "2005", "别处", "不该出现", "txt", t), "李小明家长");
    recentSave(recentRecord("receive", "2006", "别处", "不该出现", "txt", t), "3001");

    open();
    // Asserted because the loop below reaches for rows 0 to 2.
    ASSERT_EQ(screen_->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen_->noDataLabel(), nullptr);
    const struct {
        const char* name;
        const char* preview;
        long long newest;
        bool badge;
        const char* badgeText;
    } rows[] = {
        {"王老师", "[图片]", t + 60, true, "2"},
        {"李老师", "[语音]", t + 500, true, "99+"},
        {"陈老师", "谢谢老师", t + 30, false, ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        auto cell = row(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->name()->text(), rows[i].name);
        EXPECT_EQ(cell->message()->displayText(), rows[i].preview);
        // The expected text comes from the same conversion, so this checks which message's time is
        // shown, not how a time is written. For contact 2001 it has to be t + 60, not t.
        EXPECT_EQ(cell->time()->text(),
            TimeHelper::convertTimestampToString(std::to_string(rows[i].newest) + "000"));
        EXPECT_GT(cell->time()->frame().width(), 0) << "sized to its text";
        EXPECT_EQ(!cell->badgeImageView()->isHidden(), rows[i].badge);
        // A hidden badge may hold any text, so the empty string in the last case is never
        // compared.
        if (rows[i].badge) {
            EXPECT_EQ(cell->badgeLabel()->text(), rows[i].badgeText);
        }
        // No community id known: the placeholder stays.
        ASSERT_NE(cell->avatorImageView()->image(), nullptr);
        EXPECT_EQ(cell->avatorImageView()->image()->name(), "avatar_0");
    }
    EXPECT_TRUE(ui_.showing("99+"));
    shoot("chatlists-recent-rows.png");
}

// Follows one list through three states: in front and empty, covered by another screen, and in
// front again.
TEST_F(RecentChatsTest, TheEmptyNoticeGoesWhenAMessageArrivesWhichRaisesNoBannerWhileTheListShows)
{
    connect();
    open();
    ASSERT_NE(screen_->noDataLabel(), nullptr);
    EXPECT_TRUE(ui_.showing("暂无数据"));
    // Centred in the table.
    const auto table = screen_->tableView()->frame();
    // A centre is given in the coordinates of the view around it, hence half the table's size and
    // not the middle of its frame.
    EXPECT_NEAR(screen_->noDataLabel()->center().x, table.width() / 2, 0.5);
    EXPECT_NEAR(screen_->noDataLabel()->center().y, table.height() / 2, 0.5);
    shoot("chatlists-recent-empty.png");
    // The list raises this flag while it is in front. It is checked again below, where covering
    // the list must lower it.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInTable));

    server.push(recentFrame("2001", "王老师", "放学了"));
    // The array fills before the screen has to follow. Pending work and a layout come next, so the
    // notice and the new row can be read from the window.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen_->arrayList().size() == 1; }));
    ui_.runPending();
    ui_.layout();
    EXPECT_EQ(screen_->noDataLabel(), nullptr);
    EXPECT_TRUE(ui_.notShowing("暂无数据"));
    EXPECT_TRUE(ui_.showing("放学了"));
    EXPECT_EQ(platform::NotificationBanner::current(), nullptr) << "the list itself shows the message";

    // Covered by another screen, the list no longer stands for the banner.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    // Ends the push, so the list has been told it is covered before the flag is read and the next
    // message is sent.
    ui_.finishAnimations();
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(IMClient::kChattingInTable));
    server.push(recentFrame("2002", "李老师", "交作业"));
    // The banner proves that the message has arrived. Without waiting for it, the unchanged array
    // below could simply mean that the message was still on its way.
    ASSERT_TRUE(MainLoopWait::until([] { return platform::NotificationBanner::current() != nullptr; }));
    EXPECT_EQ(platform::NotificationBanner::current()->detail(), "交作业");
    ASSERT_EQ(screen_->arrayList().size(), 1u) << "not read while covered";

    // Back in front it reads what came meanwhile.
    navigation->popViewController(false);
    ui_.finishAnimations();
    ui_.runPending();
    // The message from before the cover and the one that came during it.
    EXPECT_EQ(screen_->arrayList().size(), 2u);
}

// A message that lands while the list is being pushed (after its will-appear,
// before its did-appear) is listed, and no banner stands for it.
TEST_F(RecentChatsTest, AMessageArrivingWhileTheListIsPushedIsListedWithoutABanner)
{
    connect();
    ui_ = show(std::make_shared<platform::ViewController>());
    ui_.finishAnimations();
    screen_ = std::make_shared<IMTableViewController>();
    // Pushed with animation, and the animations are finished only after the message is listed, so
    // that it lands during the push. Calling open() here would settle the list first and miss the
    // case.
    navigation->pushViewController(screen_, true);
    ASSERT_NE(navigation->topViewController(), nullptr);

    server.push(recentFrame("2001", "王老师", "放学了"));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen_->arrayList().size() == 1; }));
    ui_.finishAnimations();
    ui_.runPending();
    ui_.layout();
    EXPECT_TRUE(ui_.showing("放学了"));
    EXPECT_EQ(platform::NotificationBanner::current(), nullptr);
}

TEST_F(RecentChatsTest, DeletesRemoveTheRowAndOnlyTheSignedInLoginNamesMessages)
{
    const long long t = 1765600000;
    // The same contacts under a second login name on this phone.
    for (const char* owner : {kRecentLogin, "parent02"}) {
        recentSave(recentRecord("receive", "2001", "王老师", "一", "txt", t), owner);
        recentSave(recentRecord("receive", "2002", "李老师", "二", "txt", t), owner);
    }
    // A group message of 2001 stays when his one-to-one messages go on a long-press delete.
    recentSave(recentRecord("receive", "2001", "王老师", "群", "txt", t, "101"));
    // Contact 2001 has two rows in the store, but its group message adds no line, so the list
    // shows two contacts.
    open();
    ASSERT_EQ(screen_->arrayList().size(), 2u);

    // Long press: asks first; "取消" keeps everything.
    UiMotion motion(ui_);
    // The cell is fetched anew for each press, as the table may have rebuilt its cells in between.
    motion.longPress(*row(0), 1);
    ASSERT_NE(ui_.topAlert(), nullptr);
    EXPECT_EQ(ui_.topAlert()->message(), "是否删除该会话?");
    ASSERT_TRUE(ui_.answerAlert("取消"));
    // Cancelling leaves both the one-to-one message and the group message.
    EXPECT_EQ(recentStored("2001", kRecentLogin), 2u);
    motion.longPress(*row(0), 1);
    ASSERT_TRUE(ui_.answerAlert("确认"));
    ui_.finishAnimations();
    EXPECT_EQ(recentStored("2001", kRecentLogin), 1u); // the group message
    EXPECT_EQ(recentStored("2001", "parent02"), 1u);
    ASSERT_EQ(screen_->arrayList().size(), 1u);
    // With the first contact gone, 2002 has moved up to row 0, and so the swipe below uses index 0
    // again.
    EXPECT_EQ(screen_->arrayList()[0].contact_id, "2002");
    EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 1);

    // Swipe: the row's delete button; another user's history stays on the phone.
    ASSERT_TRUE(screen_->tableView()->swipeToDelete(platform::IndexPath{0, 0}));
    ui_.layout();
    ASSERT_TRUE(ui_.tap("删除"));
    ui_.finishAnimations();
    EXPECT_EQ(recentStored("2002", kRecentLogin), 0u);
    EXPECT_EQ(recentStored("2002", "parent02"), 1u);
    // The array and the table's own row count are compared separately, so neither can keep a row
    // that the other has lost.
    EXPECT_TRUE(screen_->arrayList().empty());
    EXPECT_EQ(screen_->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(RecentChatsTest, ARowOpensItsConversationAndComposeOpensTheFriendList)
{
    recentSave(recentRecord("receive", "2001", "王老师", "明天见", "txt", 1765600000));
    open();
    ASSERT_TRUE(ui_.tap("王老师"));
    ui_.finishAnimations();
    auto chat = ui_.topScreenAs<MessageDisplayViewController>();
    ASSERT_NE(chat, nullptr);
    // The conversation is presented over the list, while the friend list further down is pushed
    // onto the list's own navigation stack. The two counts of 2 tell these ways of opening apart.
    EXPECT_EQ(ui_.modalStack().size(), 2u) << "presented in a navigation stack of its own";
    EXPECT_EQ(chat->type, 1);
    EXPECT_EQ(chat->contact_id, "2001");
    EXPECT_EQ(chat->title(), "王老师");
    EXPECT_EQ(chat->numberid, "");
    ui_.runPending();
    EXPECT_TRUE(ui_.showing("明天见"));
    // A selection left behind would still mark the row after coming back.
    EXPECT_FALSE(screen_->tableView()->indexPathForSelectedRow());
    // The conversation lies over the list and has to be closed before the compose button can be
    // tapped.
    chat->onBack();
    ui_.finishAnimations();

    auto compose = screen_->navigationItem().rightBarButtonItem();
    ASSERT_NE(compose, nullptr);
    ASSERT_NE(compose->customView(), nullptr);
    ASSERT_TRUE(ui_.tap(*compose->customView()));
    ui_.finishAnimations();
    auto friends = ui_.topScreenAs<FriendTableViewController>();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->group_id, "");
    EXPECT_EQ(ui_.navigationStack().size(), 2u);
}

// Needs no screen: the split and the joining are called directly on groups made by hand.
TEST(FriendMembersTest, MembersSplitByTheirUserIdsFirstDigitAndJoinedAsIds)
{
    auto group = [](std::vector<std::string> ids) {
        auto item = std::make_shared<IMClientGroupItem>();
        for (const std::string& id : ids) {
            IMClientMember member;
            member.userid = id;
            item->memberList.push_back(member);
        }
        return item;
    };
    // Holds the odd cases: an empty id, a missing group, which has to be passed over, and "12",
    // which contains a 2 but does not start with it.
    const std::vector<FriendTableViewController::Group> groups
        = {group({"2001", "3001", ""}), nullptr, group({"2002", "12"})};
    // Index 0 picks the ids whose first digit is 2, across all the groups. Each id is followed by
    // a comma, the last one too.
    EXPECT_EQ(FriendTableViewController::makeIds(FriendTableViewController::getId(groups, 0)), "2001,2002,");
    // The remaining ids: 3001, then the empty one, which leaves a bare comma, then 12.
    EXPECT_EQ(FriendTableViewController::makeIds(FriendTableViewController::getId(groups, 1)), "3001,,12,");
    // An index of 7 gives the same ids as 1.
    EXPECT_EQ(FriendTableViewController::makeIds(FriendTableViewController::getId(groups, 7)), "3001,,12,");
    EXPECT_EQ(FriendTableViewController::makeIds({}), "");
}

TEST_F(RecentChatsTest, EveryPartOfARowOpensItsConversation)
{
    recentSave(recentRecord("receive", "2001", "王老师", "明天见", "txt", 1765600000));
    // Pairs a label for failure messages with a function that finds the view in a cell. The
    // reference it returns lives no longer than the cell, which the loop keeps in a local pointer
    // until the tap is done.
    const struct {
        const char* part;
        std::function<platform::View&(MessageTableViewCell&)> view;
    } parts[] = {
        {"avatar", [](MessageTableViewCell& cell) -> platform::View& { return *cell.avatorImageView(); }},
        {"name", [](MessageTableViewCell& cell) -> platform::View& { return *cell.name(); }},
        {"message text", [](MessageTableViewCell& cell) -> platform::View& { return *cell.message(); }},
        {"time", [](MessageTableViewCell& cell) -> platform::View& { return *cell.time(); }},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.part);
        // A new list for each part, so the tap before leaves nothing behind. The stored message is
        // saved once and serves all four.
        open();
        auto cell = row(0);
        ASSERT_NE(cell, nullptr);
        platform::View& view = part.view(*cell);
        // A null target gives window coordinates, which is what tapAt() takes. The middle of the
        // part is tapped.
        const platform::Rect shown = view.convertRectToView(view.bounds(), nullptr);
        ui_.tapAt({shown.midX(), shown.midY()});
        ui_.finishAnimations();
        auto chat = ui_.topScreenAs<MessageDisplayViewController>();
        ASSERT_NE(chat, nullptr) << "a tap on the row's " << part.part << " opened nothing";
        EXPECT_EQ(chat->contact_id, "2001");
        chat->onBack();
        ui_.finishAnimations();
    }
}

// A newest message longer than its row (a long text, one without blanks, one
// with emoji) shows as one line cut with "…" inside its row: it lies over no
// part of the next contact's row (name, time, badge).
TEST_F(RecentChatsTest, ALongPreviewIsOneLineCutInsideItsRow)
{
    const long long t = 1765600000;
    const std::string longTexts[] = {
        "明天上午九点请各位家长带孩子到学校操场集合，参加运动会开幕式，记得穿校服带水杯和帽子，谢谢配合",
        "https://example.com/a/very/long/address/without/any/blank/in/it/at/all/that/runs/on/and/on",
        "好的[微笑][微笑][微笑]我们明天一早就到，孩子已经准备好了运动服和水杯[微笑][微笑][微笑]",
    };
    for (int k = 0; k < 3; ++k) {
        // The long texts get ids 2001, 2003 and 2005 and the short ones 2002, 2004 and 2006, so
        // each long row has a short one right below it to run into.
        const std::string id = std::to_string(2001 + 2 * k);
        recentSave(recentRecord("receive", id, "老师" + id, longTexts[k], "txt", t));
        for (int i = 0; i < 3; ++i) // unread, so the next row's badge is there to be covered
            recentSave(recentRecord("receive", std::to_string(2002 + 2 * k), "老师", "短的", "txt", t + i));
    }
    open();
    ASSERT_EQ(screen_->tableView()->numberOfRowsInSection(0), 6);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(longTexts[i]);
        // Long previews stand at rows 0, 2 and 4. The name is asserted below, so a change in row
        // order cannot pass off a short row as a long one.
        auto cell = row(2 * i);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->name()->text(), "老师" + std::to_string(2001 + 2 * i));
        const GlintTextView& preview = *cell->message();
        ASSERT_EQ(preview.lines().size(), 1u) << "the preview runs over more lines than its row holds";
        // Two bounds are needed: the text view must end inside its row, and the drawn text must
        // end inside the text view.
        EXPECT_LE(preview.frame().maxY(), cell->contentView()->bounds().height());
        EXPECT_LE(preview.contentHeight(), preview.bounds().height());
        const std::string shown = preview.text();
        // The mark takes several bytes in UTF-8, so its length comes from the string and is not
        // written as 1.
        EXPECT_EQ(shown.substr(shown.size() - std::string("…").size()), "…") << shown;
    }
    EXPECT_TRUE(layoutHolds(*window));
    shoot("chatlists-recent-long-previews.png");
}

// The places a preview may be cut, as the one-line search takes them: every
// character's start, none inside a "[…]" code; an unclosed "[" or one that
// another "[" follows before its "]" is no code.
TEST(RecentChatPreview, CutsFallBetweenCharactersAndNeverInsideACode)
{
    // The cuts are byte offsets into the UTF-8 text. Neither 0 nor the end is listed, so "abc"
    // gives 1 and 2. In "[微笑]x" the code takes 1 + 3 + 3 + 1 bytes, which leaves 8 as the sole
    // cut. In "a[b[c]d" the first bracket is plain text and "[c]" is a code, so nothing falls
    // between 3 and 6.
    struct Case {
        std::string text;
        std::vector<size_t> cuts;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"abc", {1, 2}},
        {"a[b]c", {1, 4}},
        {"[微笑]x", {8}},
        {"a[b[c]d", {1, 2, 3, 6}},
        {"[[[", {1, 2}},
        {"]a[", {1, 2}},
        {"好的", {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageTableViewCell::previewCuts(c.text), c.cuts) << c.text;
}

// A last message of a megabyte: the row looks at no more of it than a line can
// show, cut before any search or layout, and is one line ending in the mark;
// the store keeps the whole message. The list opens, scrolls and opens the chat.
TEST_F(RecentChatsTest, AMegabyteLastMessageIsCutBeforeThePreviewLooksAtIt)
{
    // Opening brackets alone: each could begin a code and none is closed, which is hard on a
    // search that looks ahead for the "]".
    std::string message;
    while (message.size() < 1024 * 1024)
        message += "[";
    const std::string line = MessageTableViewCell::previewLine(message);
    // The limit counts UTF-16 units, whereas size() in the lines below counts bytes.
    EXPECT_LE(platform::Utf16::length(line), MessageTableViewCell::kMaxPreviewLength);
    EXPECT_EQ(line.substr(line.size() - std::string("…").size()), "…");
    // A bracket is one byte and the mark is one character. For "[[[…" the cuts are 1, 2 and 3: as
    // many as there are brackets, or the byte size less the mark's.
    EXPECT_EQ(MessageTableViewCell::previewCuts(line).size(), line.size() - std::string("…").size())
        << "every character's start but the first, and the mark's";

    const long long t = 1765600000;
    // Twelve contacts give the list something to scroll. The long message belongs to the first,
    // and the others are each a second older than the one before.
    for (int i = 0; i < 12; ++i)
        recentSave(recentRecord("receive", std::to_string(2001 + i), "老师" + std::to_string(i),
            i == 0 ? message : "短的", "txt", t - i));
    open();
    ASSERT_EQ(screen_->tableView()->numberOfRowsInSection(0), 12);
    auto cell = row(0);
    ASSERT_NE(cell, nullptr);
    const GlintTextView& preview = *cell->message();
    EXPECT_LE(platform::Utf16::length(preview.text()), MessageTableViewCell::kMaxPreviewLength);
    EXPECT_EQ(preview.lines().size(), 1u);
    EXPECT_EQ(preview.text().substr(preview.text().size() - std::string("…").size()), "…");
    // Fitting the row may shorten the cut line further, so the two are compared up to the
    // preview's own mark and not as equals.
    EXPECT_EQ(line.compare(0, preview.text().size() - std::string("…").size(), preview.text(), 0,
                  preview.text().size() - std::string("…").size()),
        0)
        << "the preview is a start of the cut line";
    // Cutting is for display alone: the stored content must still equal the whole megabyte.
    EXPECT_EQ(ChatDetailDB().findWithName("2001", kRecentLogin).at(0).content, message);

    EXPECT_TRUE(UiMotion(ui_).scrollToEndAndBack(*screen_->tableView()));
    ASSERT_TRUE(ui_.tap("老师0"));
    ui_.finishAnimations();
    ui_.runPending();
    // Waits for the conversation, since opening one with a message this long may take more than a
    // turn of the main loop.
    EXPECT_TRUE(MainLoopWait::until([&] { return ui_.topScreenAs<MessageDisplayViewController>() != nullptr; }));
}
