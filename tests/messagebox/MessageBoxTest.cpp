// The month-by-month message boxes against the fake terminal: what one page
// request carries, the rules per user type, paging, the month sheet, the
// selection mode with its deletes, the unread counters and the message menu.
#include "clients/account/SessionSignOut.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "familyschool/CustomMenuItem.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "familyschool/FamilySchoolTableViewCell2.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/OfficeMessageViewController.h"
#include "familyschool/SMSDetailOpening.h"
#include "familyschool/SMSDetailViewController.h"
#include "familyschool/SearchViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/ShownText.h"
#include "widgets/TSLocateView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

using namespace hs;

using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// 2026-06-15 12:00 in Shanghai.
constexpr double kBoxNow = 1781496000;

// Ids count up from firstId, while the texts are numbered from 1 whatever the ids are: boxPage(10,
// 200) gives ids 200 to 209 and texts 1 to 10. The day runs from 1 to 9 and starts over, which
// keeps the date at two digits. A count of 0 gives a successful reply with an empty list, not a
// failure.
Json boxPage(int count, int firstId = 100, const std::string& sender = "王老师")
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"msg_id", std::to_string(firstId + i)}, {"content", "第" + std::to_string(i + 1) + "条消息"},
                {"timestamp", "2026-06-0" + std::to_string(1 + i % 9) + " 08:00"}, {"sendername", sender},
                {"receiver", "李明家长"}, {"msg_type", "2"}});
    return Json{{"result", "1"}, {"desc", "成功"}, {"msglist", list}};
}

// What an opening screen hands to a box. The first four fields are stored in the user defaults,
// the last three are set on the box itself. The tests fill it by position, so the order of the
// fields matters: swapping two strings still compiles.
struct BoxOpening {
    std::string userType;
    std::string smstype;
    std::string commandType;
    std::string smstitle;
    std::string ID;
    std::string familyType;
    std::string title;
};

class MessageBoxTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(kBoxNow);
        LoginerUtil::setSecret("accessToken", std::string("box-token"));
        platform::UserDefaults::standard().setString("id", "2001");
        // These lists live in a shared instance that outlasts a single test, so ticks or opened
        // ids left by an earlier one are cleared before the box is made.
        Global::shareInstance().checkcheckId.clear();
        Global::shareInstance().checkcheckIdone.clear();
        Global::shareInstance().checkIdArray.clear();
        // Every box answers with three messages unless a test registers another reply. Registering
        // again under the same name replaces the reply for the requests that follow.
        terminal.on("receive_box", boxPage(3));
        terminal.on("send_box", boxPage(3));
        terminal.on("fav_box", boxPage(3));
    }
    void TearDown() override
    {
        // Some factories capture locals of the test body by reference, so none may stay installed
        // once the test is over.
        SMSDetailOpening::setFactory(nullptr);
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }

    // Counts page requests of the three boxes together, because a menu row can move a box from one
    // command to another. Delete and favourite commands are not included.
    size_t boxRequests() const
    {
        return terminal.commands("receive_box").size() + terminal.commands("send_box").size()
            + terminal.commands("fav_box").size();
    }
    // Goes through all commands in order and keeps the last one with "_box" in its name.
    // "delrecvbox" has no underscore and is passed over, so a delete sent after a page request
    // does not hide it. Without a box request the result is a default command.
    ServiceCommand lastBoxRequest() const
    {
        ServiceCommand last;
        for (const auto& command : terminal.commands())
            if (command.commandtype.find("_box") != std::string::npos)
                last = command;
        return last;
    }
    // Waits until `count` box requests were answered and the header is at rest.
    void waitForBoxRequests(const std::shared_ptr<MessageBoxBase>& box, size_t count)
    {
        // Both conditions are needed: the count shows that the request reached the terminal, and
        // the end of loading shows that the box has dealt with the reply. The count is the total
        // for the whole test, so callers that have opened other boxes pass their earlier total
        // plus one. A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(MainLoopWait::until([&] { return boxRequests() >= count && !box->loading(); }))
            << boxRequests() << " box requests";
        ui().runPending();
    }

    // Stores the defaults before the box is created and shown, since the first request is built
    // from them. Returns once that first page has been handled.
    std::shared_ptr<FamilySchoolViewController> openBox(const BoxOpening& opening)
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("type", opening.userType);
        defaults.setString("smstype", opening.smstype);
        defaults.setString("commandType", opening.commandType);
        defaults.setString("smstitle", opening.smstitle);
        auto box = std::make_shared<FamilySchoolViewController>();
        box->ID = opening.ID;
        box->familyType = opening.familyType;
        box->setTitle(opening.title);
        // Several tests open boxes in a loop on one terminal, so the wait is for one request more
        // than there were before.
        const size_t before = boxRequests();
        show(box);
        waitForBoxRequests(box, before + 1);
        return box;
    }
    // The same category for both kinds of user: type "1" opens the outbox and any other type the
    // inbox.
    std::shared_ptr<FamilySchoolViewController> openNotices(const std::string& userType = "3")
    {
        return openBox({userType, "3", userType == "1" ? "send_box" : "receive_box", "已发公告", "1", "TZGG",
            userType == "1" ? "已发公告" : "通知公告"});
    }

    void longPressOn(const platform::View& view)
    {
        UiDriver driver = ui();
        UiMotion(driver).longPress(view, 1.0);
    }

    // Lays out first so that the table has made its cells. The result is null when the row has no
    // cell, as for a row off screen, or when the cell is of another class; tests that use it
    // without a check rely on the row being visible.
    std::shared_ptr<FamilySchoolTableViewBaseCell> rowCell(MessageBoxBase& box, int row)
    {
        ui().layout();
        return std::dynamic_pointer_cast<FamilySchoolTableViewBaseCell>(
            box.tableView()->cellForRowAtIndexPath(platform::IndexPath{0, row}));
    }
};

TEST_F(MessageBoxTest, AParentsInboxAsksOnePageOfTheMonthAndShowsIt)
{
    auto box = openNotices("3");
    const ServiceCommand request = lastBoxRequest();
    EXPECT_TRUE(request.envelopeOk()) << request.describeProblems();
    EXPECT_EQ(request.commandtype, "receive_box");
    EXPECT_EQ(request.field("query_type"), "3");
    EXPECT_EQ(request.field("month"), "202606");
    EXPECT_EQ(request.field("msgid"), "0");
    EXPECT_EQ(request.field("page_size"), "20");
    // The key has to be present in the request even though nothing is searched for, so its
    // presence is checked apart from its empty value.
    EXPECT_TRUE(request.hasField("keystring"));
    EXPECT_EQ(request.field("keystring"), "");
    EXPECT_EQ(request.extendToken, "box-token");

    ASSERT_EQ(box->tablist().size(), 3u);
    EXPECT_TRUE(ui().shows("第1条消息"));
    EXPECT_EQ(ui().navigationTitle(), "通知公告");
    EXPECT_EQ(box->monthLabel()->text(), "2026 - 06月");
    EXPECT_FALSE(ui().shows("点击加载更多")) << "3 messages make no load-more row";
    EXPECT_EQ(navigation->topViewController()->navigationItem().rightBarButtonItem(), nullptr)
        << "a parent's notices have no right button";
}

TEST_F(MessageBoxTest, AFailedPageKeepsTheListAndSaysWhy)
{
    // Two ways for a page to fail: the service answers and refuses with a reason, or the reply is
    // no usable answer at all. alertMessage decides which check runs, so exactly one of the two
    // texts is filled in for a case.
    struct FailureCase {
        const char* name;
        LoopbackReply reply;
        std::string alertMessage; // empty: a toast instead
        std::string toast;
    };
    const std::vector<FailureCase> cases = {
        {"refused", LoopbackReply::json(Json{{"result", 0}, {"desc", "没有权限查看"}}), "没有权限查看", ""},
        {"transport", LoopbackReply::text("oops", "text/html", 500), "", "通讯失败"},
    };
    auto box = openNotices("3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler holds its own copy of the reply and so does not depend on the loop variable.
        terminal.on("receive_box", [reply = c.reply](const ServiceCommand&) { return reply; });
        const size_t before = boxRequests();
        box->reloadFromTop();
        waitForBoxRequests(box, before + 1);
        ASSERT_TRUE(MainLoopWait::until([&] { return !box->loading(); }));
        if (!c.alertMessage.empty()) {
            auto alert = ui().topAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), "获取数据失败");
            EXPECT_EQ(alert->message(), c.alertMessage);
            // The alert is closed before the next case, which would otherwise find it still on
            // top.
            ui().answerAlert("确定");
        } else {
            EXPECT_TRUE(ui().showsOverlayText(c.toast)) << ui().dump();
        }
        EXPECT_EQ(box->tablist().size(), 3u) << "the list stays";
        // Lets the toast run out so that it cannot be taken for the message of a following case.
        ui().advance(2);
    }
}

TEST_F(MessageBoxTest, BoxAndCategoryFollowTheUserAndTheLabel)
{
    // Each case pairs what was handed over with what is sent, stored and shown. The category in
    // the request and the stored one can differ: the teacher's replies box sends "2" while "7"
    // stays stored, whereas the parent's letter box sends "8" and stores "8" in place of the "2"
    // it was given.
    struct RuleCase {
        const char* name;
        BoxOpening opening;
        std::string commandtype;
        std::string queryType;
        std::string storedType; // "smstype" afterwards
        std::string title;
        bool searchShown;
        bool rightButton;
    };
    const std::vector<RuleCase> cases = {
        {"teacher notices: the outbox whatever was handed over",
            {"1", "3", "receive_box", "已发公告", "1", "TZGG", "已发公告"}, "send_box", "3", "3", "已发公告",
            true, true},
        {"teacher replies from parents: inbox as category 2",
            {"1", "7", "receive_box", "家长回音", "6", "", "家长回音"}, "receive_box", "2", "7", "家长回音",
            false, true},
        {"parent contacting the teacher: inbox as category 8",
            {"3", "2", "receive_box", "联系教师", "6", "", "联系教师"}, "receive_box", "8", "8", "收件箱",
            true, true},
        {"parent homework", {"3", "6", "receive_box", "家庭作业", "2", "JTZY", "家庭作业"}, "receive_box",
            "6", "6", "家庭作业", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = openBox(c.opening);
        // Read right after openBox, so it is the request of this case's box and not of the one
        // before.
        const ServiceCommand request = lastBoxRequest();
        EXPECT_EQ(request.commandtype, c.commandtype);
        EXPECT_EQ(request.field("query_type"), c.queryType);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("smstype"), c.storedType);
        EXPECT_EQ(box->title(), c.title);
        EXPECT_EQ(!box->searchButton()->isHidden(), c.searchShown);
        EXPECT_EQ(box->navigationItem().rightBarButtonItem() != nullptr, c.rightButton);
    }
}

TEST_F(MessageBoxTest, PagesFollowTheLastMessageIdUntilAnEmptyPage)
{
    terminal.on("receive_box", boxPage(10, 200));
    auto box = openNotices("3");
    // The ten messages take rows 0 to 9, which makes row 10 the load-more row. It is scrolled into
    // view because a row off screen cannot be found or tapped.
    box->tableView()->scrollToRowAtIndexPath(
        platform::IndexPath{0, 10}, platform::TableViewScrollPosition::Bottom, false);
    ui().layout();
    ASSERT_TRUE(ui().shows("点击加载更多")) << "10 messages offer more";

    // Registered before the tap, so the further page is the empty one.
    terminal.on("receive_box", boxPage(0));
    ASSERT_TRUE(ui().tap("点击加载更多"));
    waitForBoxRequests(box, 2);
    ASSERT_TRUE(MainLoopWait::until([&] { return !box->hasMore(); }));
    const ServiceCommand further = lastBoxRequest();
    // The first page held ids 200 to 209, and the request goes on from the last of them.
    EXPECT_EQ(further.field("msgid"), "209");
    EXPECT_EQ(further.field("page_size"), "20");
    EXPECT_EQ(further.field("month"), "202606");
    EXPECT_TRUE(ui().showsOverlayText("已没有更多数据"));
    ui().layout();
    EXPECT_FALSE(ui().shows("点击加载更多"));
    EXPECT_EQ(box->tablist().size(), 10u);

    // One message below the ten that offered more, which pins the limit from both sides.
    terminal.on("receive_box", boxPage(9, 300));
    box->reloadFromTop();
    waitForBoxRequests(box, 3);
    // The list still has ten messages from before, so a size of nine can only come from the new
    // reply.
    ASSERT_TRUE(MainLoopWait::until([&] { return box->tablist().size() == 9; }));
    ui().layout();
    EXPECT_FALSE(ui().shows("点击加载更多")) << "9 messages offer no more";

    terminal.on("receive_box", boxPage(0));
    box->reloadFromTop();
    // Nine messages were listed until now, so the list becoming empty is itself the sign that the
    // reply was handled.
    ASSERT_TRUE(MainLoopWait::until([&] { return box->tablist().empty(); }));
    ui().layout();
    EXPECT_TRUE(ui().shows("暂无数据"));
}

// The family-school box pages by its load-more row only: a drag let go past
// the end of a list that offers more asks for nothing.
TEST_F(MessageBoxTest, ADragPastTheEndOfTheBoxLoadsNoFurtherPage)
{
    terminal.on("receive_box", boxPage(10, 200));
    auto box = openNotices("3");
    // The drag proves something only if a further page is on offer; a box without one would ask
    // for nothing anyway.
    ASSERT_TRUE(box->hasMore());
    UiDriver driver = ui();
    UiMotion motion(driver);
    // Six drags are more than ten short rows need, so the table is at its end before the drag that
    // matters.
    for (int i = 0; i < 6; ++i)
        motion.drag(*box->tableView(), 0, -400);
    ui().finishAnimations();
    ui().layout();
    ASSERT_TRUE(ui().showing("点击加载更多")) << "dragged to the end";
    motion.drag(*box->tableView(), 0, -200);
    EXPECT_FALSE(ui().showsOverlayText("加载中...")) << "no further page on a drag";

    // The row still pages: that request is the only further one.
    terminal.on("receive_box", boxPage(0));
    ui().finishAnimations();
    ui().layout();
    ASSERT_TRUE(ui().tap("点击加载更多"));
    waitForBoxRequests(box, 2);
    // One request for the opening and one for the tapped row. A request started by the last drag
    // would show up here as a third, even if its overlay had been missed above.
    EXPECT_EQ(boxRequests(), 2u);
}

TEST_F(MessageBoxTest, TheMonthSheetReloadsOnlyWhenAMonthIsChosen)
{
    auto box = openNotices("3");
    // The sheet is a shared instance, so the test can work it directly after the button has opened
    // it.
    const auto& sheet = TSLocateView::getInstance();
    ASSERT_TRUE(ui().tapId("monthButton"));
    // The list is held still while the sheet is open. Both ways out of the sheet matter here:
    // cancelling has to give scrolling back as well.
    EXPECT_FALSE(box->tableView()->isScrollEnabled());
    ASSERT_TRUE(ui().tapId("monthButton")) << "a second tap while open does nothing";
    sheet->cancel();
    ui().runPending();
    EXPECT_TRUE(box->tableView()->isScrollEnabled());
    EXPECT_EQ(box->loctime(), "202606");
    // Still only the opening request: cancelling neither changes the month nor reloads.
    EXPECT_EQ(boxRequests(), 1u);

    ASSERT_TRUE(ui().tapId("monthButton"));
    // Rows count from 0, so row 2 is the third month and the box ends up at "202603".
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(2, 1)); // March
    sheet->locate();
    waitForBoxRequests(box, 2);
    EXPECT_EQ(box->loctime(), "202603");
    EXPECT_EQ(box->monthLabel()->text(), "2026 - 03月");
    EXPECT_EQ(lastBoxRequest().field("month"), "202603");
    // Another month starts from its first page, not from the last id of the month shown before.
    EXPECT_EQ(lastBoxRequest().field("msgid"), "0");
}

TEST_F(MessageBoxTest, OpeningAMessageLowersItsCounterOncePerMessage)
{
    Global::shareInstance().notice_count = "3";
    std::vector<std::string> opened;
    // A plain view controller takes the place of the detail screen, and the factory records which
    // message each tap opened. It captures `opened` by reference, so it must not be called after
    // this test.
    SMSDetailOpening::setFactory([&](const SMSMsg& message, SMSDetailOpening::Delegate) {
        opened.push_back(message.msg_id);
        return std::make_shared<platform::ViewController>();
    });
    auto box = openNotices("3");
    // Each step is a row and the counter expected after it. From 3, row 0 lowers to 2, row 0 again
    // leaves 2, row 1 lowers to 1, and going back to row 0 still leaves 1. The last step shows
    // that all opened messages are remembered, not just the latest.
    const std::vector<std::pair<int, std::string>> steps = {{0, "2"}, {0, "2"}, {1, "1"}, {0, "1"}};
    for (const auto& [row, expected] : steps) {
        ASSERT_TRUE(ui().tap("第" + std::to_string(row + 1) + "条消息"));
        ui().finishAnimations();
        EXPECT_EQ(Global::shareInstance().notice_count, expected) << "row " << row;
        // Back to the box, so that the next row can be tapped.
        navigation->popViewController(false);
        ui().runPending();
    }
    // A message already counted still opens; only the counter ignores it.
    EXPECT_EQ(opened, (std::vector<std::string>{"100", "100", "101", "100"}));
    // The lowered value is also stored in the defaults under a key that ends in the user's id, so
    // users do not share a counter.
    const std::string key = "notice_count" + LoginerUtil::currentUserId().value_or("");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(key), "1");
}

// No factory is installed here, so a tap opens the real detail screen, and its calls have to
// travel back to the box. Both events make the box read its first page again.
TEST_F(MessageBoxTest, TheDetailTellsTheBoxOfASentReplyAndARemovedFavourite)
{
    terminal.on("cancelfav_msg", Json{{"result", "1"}, {"desc", "已取消收藏"}});
    const struct {
        BoxOpening opening;
        bool removeFavourite; // else a reply went out
    } cases[] = {
        {{"3", "3", "receive_box", "已发公告", "1", "TZGG", "通知公告"}, false},
        {{"3", "2", "fav_box", "收藏夹", "", "", "收藏夹"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening.commandType);
        auto box = openBox(c.opening);
        ASSERT_TRUE(ui().tap("第1条消息"));
        ui().finishAnimations();
        auto detail = ui().topScreenAs<SMSDetailViewController>();
        ASSERT_NE(detail, nullptr);
        // Taken after the detail has opened, so only a reload caused by the call below can satisfy
        // the wait.
        const size_t before = boxRequests();
        if (c.removeFavourite)
            detail->fav();
        else
            detail->NewSmsViewControllerDidSend();
        waitForBoxRequests(box, before + 1);
        EXPECT_EQ(lastBoxRequest().field("msgid"), "0");
        if (c.removeFavourite) {
            ASSERT_NE(ui().topAlert(), nullptr);
            EXPECT_EQ(ui().topAlert()->title(), "取消收藏");
            // Closes the alert so that it does not cover the screen of another case.
            ASSERT_TRUE(ui().answerAlert(0));
        }
    }
}

TEST_F(MessageBoxTest, DeletingSendsOneCommandPerTickedMessageAndLowersOnlyConfirmedOnes)
{
    Global::shareInstance().homework_count = "5";
    // The reply depends on the message id, so one delete of the same batch fails while the other
    // succeeds.
    terminal.on("delrecvbox", [](const ServiceCommand& command) {
        if (command.field("msg_id") == "102")
            return LoopbackReply::json(Json{{"result", "0"}, {"desc", "删除失败"}});
        return LoopbackReply::json(Json{{"result", "1"}, {"desc", "成功"}});
    });
    auto box = openBox({"3", "6", "receive_box", "家庭作业", "2", "JTZY", "家庭作业"});
    auto first = rowCell(*box, 0);
    ASSERT_NE(first, nullptr);
    longPressOn(*first);
    ASSERT_TRUE(box->isSelecting());
    ASSERT_NE(box->deleteButton(), nullptr);
    EXPECT_EQ(box->deleteButton()->currentTitle(), "删除");

    // With nothing ticked the button only asks for a choice; the confirming alert appears further
    // down, once two rows are ticked.
    ASSERT_TRUE(ui().tap(*box->deleteButton()));
    EXPECT_TRUE(ui().showsOverlayText("请勾选要选中的信息"));
    ui().advance(2); // the toast goes

    // Row 2 is ticked before row 0 on purpose: the ids come out as 102, 100, in the order of
    // ticking and not of the rows, and the deletes are later sent in that order.
    for (int row : {2, 0})
        ASSERT_TRUE(ui().tap(*rowCell(*box, row)->selectButton()));
    EXPECT_EQ(box->deleteButton()->currentTitle(), "删除（2）");
    EXPECT_EQ(box->selectedIds(), (std::vector<std::string>{"102", "100"}));

    ASSERT_TRUE(ui().tap(*box->deleteButton()));
    auto alert = ui().topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "确定删除选中的信息？");
    ASSERT_TRUE(ui().answerAlert("确定"));
    // The selection mode ends with the confirmation, before the test waits for any reply.
    EXPECT_FALSE(box->isSelecting());

    // Besides the two deletes, this waits for page requests beyond the opening one, since the box
    // reads its list again. Checking earlier could find the counter before both replies were
    // handled.
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return terminal.commands("delrecvbox").size() == 2 && boxRequests() >= 3; }));
    waitForBoxRequests(box, 3);
    const auto deletes = terminal.commands("delrecvbox");
    EXPECT_EQ(deletes[0].field("msg_id"), "102");
    EXPECT_EQ(deletes[1].field("msg_id"), "100");
    for (const auto& command : deletes) {
        EXPECT_EQ(command.field("month"), "202606");
        EXPECT_EQ(command.field("user_id"), "2001");
    }
    // Two deletes were sent and 102 was refused, so 5 goes down by one to 4 and not to 3.
    EXPECT_EQ(Global::shareInstance().homework_count, "4") << "only the confirmed delete lowers";
    EXPECT_TRUE(ui().showsOverlayText("删除失败"));
}

TEST_F(MessageBoxTest, TicksFollowTheSelectionAndAReplacedListDropsThem)
{
    auto box = openBox({"1", "6", "send_box", "已发作业", "2", "JTZY", "已发作业"});
    longPressOn(*rowCell(*box, 1));
    ASSERT_TRUE(box->isSelecting());
    ASSERT_TRUE(ui().tap(*rowCell(*box, 1)->selectButton()));
    // Redraws the rows without a new page. The tick must come back from the box's list of selected
    // ids, as a cell's own state does not survive being drawn again for another row.
    box->tableView()->reloadData();
    EXPECT_TRUE(rowCell(*box, 1)->selectButton()->isSelected()) << "a redrawn row keeps its tick";
    EXPECT_FALSE(rowCell(*box, 0)->selectButton()->isSelected());

    // A new first page replaces the list, and the ticks go with it even though the same ids come
    // back. The selection mode itself stays on, so a row can be ticked again below.
    box->reloadFromTop();
    waitForBoxRequests(box, 2);
    ASSERT_TRUE(MainLoopWait::until([&] { return box->selectedIds().empty(); }));
    EXPECT_FALSE(rowCell(*box, 1)->selectButton()->isSelected());
    EXPECT_EQ(box->deleteButton()->currentTitle(), "删除");

    // Leaving by the back button and coming back starts empty.
    ASSERT_TRUE(ui().tap(*rowCell(*box, 2)->selectButton()));
    box->onBack();
    EXPECT_FALSE(box->isSelecting());
    EXPECT_EQ(navigation->topViewController(), box) << "back only leaves the selection mode";
    // Entering the mode again shows whether the tick set before going back was dropped or merely
    // hidden.
    longPressOn(*rowCell(*box, 0));
    EXPECT_TRUE(box->selectedIds().empty());
    EXPECT_EQ(box->deleteButton()->currentTitle(), "删除");
}

TEST_F(MessageBoxTest, TheFavouritesBoxOffersNoSelectionAndNoHeader)
{
    auto box = openBox({"3", "2", "fav_box", "收藏夹", "", "", "收藏夹"});
    EXPECT_EQ(lastBoxRequest().commandtype, "fav_box");
    // The same press that starts the selection in the other boxes must do nothing here.
    longPressOn(*rowCell(*box, 0));
    EXPECT_FALSE(box->isSelecting());
    EXPECT_EQ(box->heightForHeaderInSection(*box->tableView(), 0), 0);
    auto right = box->navigationItem().rightBarButtonItem();
    ASSERT_NE(right, nullptr) << "the favourites offer search";
}

TEST_F(MessageBoxTest, TheMenuSwitchesBoxAndCategoryInPlace)
{
    struct MenuCase {
        const char* userType;
        int row;
        std::string commandtype;
        std::string queryType;
        std::string title;
    };
    // The categories are mirrored between the users: a parent's outbox and a teacher's inbox use
    // "2", a parent's inbox and a teacher's outbox use "8". The same letters are thus asked for
    // under one category from either side.
    const std::vector<MenuCase> cases = {
        {"3", 2, "send_box", "2", "发件箱"},
        {"3", 1, "receive_box", "8", "收件箱"},
        {"1", 2, "send_box", "8", "发件箱"},
        {"1", 1, "receive_box", "2", "收件箱"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.userType) + " row " + std::to_string(c.row));
        // userType is a plain character pointer; wrapping "1" in a std::string makes this compare
        // the text and not the addresses.
        auto box = openBox({c.userType, "2", "receive_box",
            c.userType == std::string("1") ? "家长回音" : "联系教师", "6", "", "x"});
        const size_t before = boxRequests();
        // Calls the row's handler directly, without opening the menu. Rows 1 and 2 are the inbox
        // and the outbox.
        box->pressBtn(c.row);
        waitForBoxRequests(box, before + 1);
        const ServiceCommand request = lastBoxRequest();
        EXPECT_EQ(request.commandtype, c.commandtype);
        EXPECT_EQ(request.field("query_type"), c.queryType);
        EXPECT_EQ(request.field("month"), "202606");
        EXPECT_EQ(box->title(), c.title);
        // The chosen box is written back to the defaults, replacing the "receive_box" stored at
        // the opening.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("commandType"), c.commandtype);
    }
}

TEST_F(MessageBoxTest, TheMenuOpensFromTheRightButtonWithTheRowsTheUserMayUse)
{
    struct MenuViewCase {
        const char* userType;
        const char* label;
        bool writeRow;
    };
    for (const auto& c : {MenuViewCase{"3", "联系教师", true}, MenuViewCase{"1", "家长回音", false}}) {
        SCOPED_TRACE(c.label);
        auto box = openBox({c.userType, c.userType == std::string("1") ? "7" : "2", "receive_box", c.label,
            "6", "", c.label});
        // In this box the call opens the message menu and does not go straight to writing a
        // letter.
        box->newSMS();
        ui().layout();
        ASSERT_NE(box->customMenuItem(), nullptr);
        // A teacher's menu leaves out the row for writing, while the outbox row tapped below is
        // there for both users.
        EXPECT_EQ(ui().shows("写信息"), c.writeRow);
        const size_t before = boxRequests();
        ASSERT_TRUE(ui().tap("发件箱"));
        waitForBoxRequests(box, before + 1);
        EXPECT_EQ(lastBoxRequest().commandtype, "send_box");
        EXPECT_EQ(lastBoxRequest().field("query_type"), c.userType == std::string("1") ? "8" : "2");
        ui().layout();
        // The box has switched to the outbox, so the inbox text could now only come from a menu
        // that is still open.
        EXPECT_FALSE(ui().shows("收件箱")) << "the menu hides after a row";
    }
}

TEST_F(MessageBoxTest, TheOfficeBoxAsksTwentyFiveAndLowersTheOfficeCount)
{
    Global::shareInstance().jobmsg_count = "1";
    // Keeps the test to the box: the opened screen is an empty view controller that sends no
    // requests of its own.
    SMSDetailOpening::setFactory([](const SMSMsg&, SMSDetailOpening::Delegate) {
        return std::make_shared<platform::ViewController>();
    });
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", "1");
    defaults.setString("smstype", "1");
    defaults.setString("commandType", "receive_box");
    auto office = std::make_shared<OfficeMessageViewController>();
    office->officeType = "BGDX";
    office->setTitle("办公短信");
    show(office);
    waitForBoxRequests(office, 1);
    // This box asks for 25 messages, where the family-school box asks for 20.
    EXPECT_EQ(lastBoxRequest().field("page_size"), "25");
    EXPECT_EQ(lastBoxRequest().field("query_type"), "1");
    ASSERT_TRUE(ui().tap("第2条消息"));
    // Opening one unread message takes the count from 1 to 0 at once, without a reply to wait for.
    EXPECT_EQ(Global::shareInstance().jobmsg_count, "0");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    navigation->popViewController(false);
    ui().runPending();

    office->pressBtn(2);
    waitForBoxRequests(office, 2);
    EXPECT_EQ(lastBoxRequest().commandtype, "send_box");
    EXPECT_EQ(office->title(), "发件箱");
    EXPECT_EQ(defaults.stringForKey("smstitle"), "发件箱");
}

// A box page in every hostile shape, for a parent's inbox and a teacher's
// outbox: the page request ends, the rows it kept can be drawn, and a failure
// is said on screen.
TEST_F(MessageBoxTest, EveryHostilePageEndsTheLoad)
{
    testsupport::HostileReplySweep sweep;
    // Both commands start from a good page of two messages. Each shape spoils the reply of one
    // command, and its name begins with that command.
    sweep.command(terminal, "receive_box", boxPage(2)).command(terminal, "send_box", boxPage(2));
    sweep.run([&](const std::string& shape) {
        for (const char* type : {"3", "1"}) {
            const std::string command = std::string(type) == "1" ? "send_box" : "receive_box";
            // True only when the shape's name starts with this command. The other box of the round
            // receives its good page and serves as the check that nothing carries over.
            const bool swept = shape.rfind(command + " — ", 0) == 0;
            auto box = openNotices(type);
            EXPECT_FALSE(box->loading()) << command;
            // The first row kept is drawn (a row of a long text may push the
            // next one off the screen, where no cell is made for it).
            if (!box->tablist().empty()) {
                EXPECT_NE(rowCell(*box, 0), nullptr) << command;
            }
            const auto alert = ui().topAlert();
            const bool failureSaid
                = (alert && alert->title() == "获取数据失败") || ui().showsOverlayText("通讯失败");
            if (!swept) {
                EXPECT_FALSE(failureSaid) << command << " answered its good page";
                // The good page has two messages, and both must be there although the other
                // command is being spoiled.
                EXPECT_EQ(box->tablist().size(), 2u) << command;
            } else if (shape.find(" — top level") != std::string::npos) {
                EXPECT_TRUE(failureSaid) << command << ": a page that is no object is a failure\n" << ui().dump();
            }
            // Alerts can be stacked, so they are closed until none is left; together with the time
            // passed below, this keeps one round's failure from being seen in the next.
            while (ui().topAlert())
                ui().answerAlert(0);
            ui().advance(2);
        }
    });
}

} // namespace

// Holds back the reply to a delete while the user changes, then lets it arrive. The order is
// essential: the delete must have reached the terminal before the sign-out, and the second user's
// counter must be set before the reply goes out.
TEST_F(MessageBoxTest, ADeleteConfirmedAfterAnotherUserSignedInLowersNoCounterOfTheirs)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("login_name", "parent01");
    Global::shareInstance().homework_count = "5";
    auto letDeleteGo = std::make_shared<std::promise<void>>();
    // A shared future can be copied, which lets the lambda that owns it be copied too. The wait
    // has a time limit, and a test that ends early destroys the promise, which also releases it,
    // so the handler cannot block for good.
    terminal.on("delrecvbox", [gate = letDeleteGo->get_future().share()](const ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::json(Json{{"result", "1"}, {"desc", "成功"}});
    });
    auto box = openBox({"3", "6", "receive_box", "家庭作业", "2", "JTZY", "家庭作业"});
    longPressOn(*rowCell(*box, 0));
    ASSERT_TRUE(ui().tap(*rowCell(*box, 0)->selectButton()));
    ASSERT_TRUE(ui().tap(*box->deleteButton()));
    ASSERT_TRUE(ui().answerAlert("确定"));
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("delrecvbox").size() == 1; }));

    // The user signs out and another signs in before the service confirms.
    SessionSignOut::closeSessions();
    defaults.setString("login_name", "parent02");
    // A counter lowered by mistake would read 6, or 4 if the old value were written back, so
    // either slip differs from 7.
    Global::shareInstance().homework_count = "7";
    letDeleteGo->set_value();
    // First the held request has to finish, then the work it left for the main loop has to run;
    // only after both does an unchanged counter prove anything.
    ASSERT_TRUE(testsupport::settleRequests());
    ui().runPending();
    EXPECT_EQ(Global::shareInstance().homework_count, "7") << "the next user's counter stays";
}

TEST_F(MessageBoxTest, EveryRowHoldsItsTextAndTheTimeShowsWhole)
{
    // Two lines of text, a time with seconds.
    Json page = boxPage(3);
    // Only the first row gets the long text, so its height differs from the two below it and an
    // overlap would show at that border.
    page["msglist"][0]["content"] = "本周五下午两点召开家长会,请各位家长准时到校,地点在三楼会议室。";
    page["msglist"][0]["timestamp"] = "2026-12-14 11:45:12";
    for (const char* box : {"receive_box", "send_box"}) {
        SCOPED_TRACE(box);
        terminal.on(box, page);
        auto screen = openBox({"3", "2", box, "收件箱", "", "", "收件箱"});
        for (int row = 0; row < 3; ++row) {
            auto cell = rowCell(*screen, row);
            ASSERT_TRUE(cell);
            const auto block = ui().visibleRect(*cell->contentLabel());
            // The text must end at least 5 points above the bottom of its own row.
            EXPECT_LE(block.maxY() + 5, ui().visibleRect(*cell).maxY()) << "row " << row << " runs into the next";
        }
    }
    // The favourites' rows: the time keeps the width it needs beside the name.
    SMSMsg message;
    message.sendername = "王老师";
    message.timestamp = "2026-12-14 11:45:12";
    message.content = "请假条已收到。";
    // This cell stands outside a table, so the test measures the message, hands it over and lays
    // the cell out itself, in that order.
    message.calculateHeight();
    auto favourite = std::make_shared<FamilySchoolTableViewCell2>();
    favourite->setSmsmsg(message);
    favourite->freshLayout();
    const auto time = favourite->timeLabel()->frame();
    // Asked for its size with 1000 points to spare, the label reports the width of the whole time
    // on one line; the laid-out frame must not be narrower.
    EXPECT_GE(time.width(), favourite->timeLabel()->sizeThatFits({1000, 100}).width) << "the time is cut off";
    // The name has to end where the time begins or before it, and the time must end within the
    // row's 320 points.
    EXPECT_LE(favourite->titleLabel()->frame().maxX(), time.x());
    EXPECT_LE(time.maxX(), 320);
}

// A page of long letters between parents and teachers: opening the inbox and
// the outbox measures the rows on screen, the rest stand at estimates until a
// scroll brings them into view.
TEST_F(MessageBoxTest, APageOfLongLettersMeasuresOnlyTheRowsOnScreen)
{
    // 18 characters repeated 400 times make a text of 7200, far more than a screen holds, so
    // measuring every row would be real work.
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "请家长配合老师督促孩子按时完成作业。";
    Json page = boxPage(20);
    for (auto& letter : page["msglist"]) {
        letter["content"] = longText;
        letter["receiver"] = longText;
    }
    for (const char* box : {"receive_box", "send_box"}) {
        SCOPED_TRACE(box);
        terminal.on(box, page);
        auto screen = openBox({"3", "2", box, "收件箱", "", "", "收件箱"});
        ui().layout();
        auto& table = *screen->tableView();
        ASSERT_EQ(screen->tablist().size(), 20u);
        const std::size_t shown = table.indexPathsForVisibleRows().size();
        ASSERT_GT(shown, 0u);
        // One row more than the visible ones is allowed. Measuring the whole page would give 20
        // and fail.
        EXPECT_LE(table.measuredRowCount(), shown + 1);
        // A height of 0 marks a message that has not been measured yet; the last of the twenty is
        // far below the screen at this point.
        EXPECT_EQ(screen->tablist().back().totalheight, 0) << "a row off screen is not measured";

        // Row 19 is the last message. Bringing it into view must replace its estimate with a
        // measured height, and the text must then fit the row.
        table.scrollToRowAtIndexPath(platform::IndexPath{0, 19}, platform::TableViewScrollPosition::Bottom, false);
        ui().layout();
        EXPECT_GT(screen->tablist().back().totalheight, 0) << "measured once it shows";
        auto last = rowCell(*screen, 19);
        ASSERT_TRUE(last);
        EXPECT_LE(ui().visibleRect(*last->contentLabel()).maxY(), ui().visibleRect(*last).maxY());
        // The length is counted in UTF-16 units, not in bytes, where each of these characters
        // would count three times in UTF-8.
        EXPECT_LE(platform::Utf16::length(last->contentLabel()->text()), ShownText::kLongestKept)
            << "a row is given as much of a letter as the service keeps";
    }
}
