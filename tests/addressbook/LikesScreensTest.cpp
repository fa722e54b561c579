// The two likes screens: a teacher's counts of today, this month and this year
// with a range of months picked on the month sheet, and a parent's teachers
// with their like buttons.
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "addressbook/DianZanByParentViewController.h"
#include "addressbook/DianZanViewController.h"
#include "core/LoginerUtil.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/TSLocateView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <vector>

using namespace hs;
using platform::Json;
using testsupport::ServiceCommand;

namespace {

// Holds the clock, time zone and token steady for both likes screens, because month labels and
// refresh times are worked out from them. The open helpers return once the first load has ended,
// so tests that need a load still running show the screen themselves. Replies are set before
// opening, and a later terminal.on changes the answer for the requests that follow.
class LikesScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The zone decides how the clock's value reads: 1781496000 is 04:00 in UTC and 12:00 in
        // Shanghai, the time the refresh label is checked against.
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(1781496000); // 2026-06-15
        LoginerUtil::setSecret("accessToken", std::string("likes-token"));
        // The draw is looked at in its own tests.
        userCenter.on("isMojinEnd", Json{{"ret", 0}});
    }
    // The month sheet, clock, zone and token are shared by the whole process, so each is put back;
    // a sheet left open would show up in the next test.
    void TearDown() override
    {
        TSLocateView::getInstance()->hidden();
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
        LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    // Needs a reply that ends: with a silent service the wait would run into its time limit and
    // fail the test.
    std::shared_ptr<DianZanViewController> openTeacher(UiDriver& ui)
    {
        auto screen = std::make_shared<DianZanViewController>();
        ui = show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
        ui.runPending();
        ui.layout();
        return screen;
    }

    // Waits for likes as well as for the list, since this screen tracks the two apart.
    std::shared_ptr<DianZanByParentViewController> openParent(UiDriver& ui)
    {
        auto screen = std::make_shared<DianZanByParentViewController>();
        ui = show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isLoading() && !screen->isLiking(); }));
        ui.runPending();
        ui.layout();
        return screen;
    }

    // The count is Json so that rows can carry 12 or "3". The class name is the same in each row,
    // which lets a test count rows by looking for it.
    static Json teacherRow(const std::string& id, const std::string& name, const Json& count)
    {
        return {{"classname", "一(1)班"}, {"teachername", name}, {"teacherid", id}, {"praisenum", count},
            {"remaindum", "1"}};
    }
};

TEST_F(LikesScreensTest, TheTeachersCountsShowZeroUntilTheyComeAndThenEachInItsRow)
{
    // A service that never answers keeps the load open, so the starting zeros and the waiting text
    // can be seen. openTeacher would wait in vain here.
    terminal.on("getmypraisenum", [](const ServiceCommand&) { return testsupport::LoopbackReply::silence(); });
    auto screen = std::make_shared<DianZanViewController>();
    UiDriver ui = show(screen);
    ui.layout();
    EXPECT_EQ(ui.navigationTitle(), "点赞");
    EXPECT_TRUE(ui.showsOverlayText("获取中..."));
    for (const auto& label : {screen->label21(), screen->label22(), screen->label23()})
        EXPECT_EQ(label->text(), "收获点赞数: 0次");
    // Both ends of the range start at the clock's own month, June 2026.
    EXPECT_TRUE(ui.showing("开始日期: 2026-06月"));
    EXPECT_TRUE(ui.showing("结束日期: 2026-06月"));

    // Three forms in one reply: a count as text, one as a number, and an empty text that must read
    // as 0. Result is 0, and the counts are shown all the same.
    terminal.on("getmypraisenum", Json{{"result", 0}, {"todaynum", "2"}, {"monthnum", 7}, {"yearnum", ""}});
    UiDriver again;
    screen = openTeacher(again);
    // An empty date asks for the plain counts; a range fills it with two months.
    EXPECT_EQ(terminal.lastCommand().field("date"), "");
    EXPECT_FALSE(again.showsOverlayText("获取中..."));
    EXPECT_EQ(screen->label21()->text(), "收获点赞数: 2次");
    EXPECT_EQ(screen->label22()->text(), "收获点赞数: 7次");
    EXPECT_EQ(screen->label23()->text(), "收获点赞数: 0次");
    // The count is blue; the seven characters before it keep the label's colour.
    const auto& runs = screen->label21()->attributedText()->runs();
    const auto blue = std::find_if(runs.begin(), runs.end(),
        [](const auto& run) { return run.attributes.color == platform::Color::blueColor(); });
    // The iterator is read on the next line, so the test must stop here if no run is blue.
    ASSERT_NE(blue, runs.end());
    EXPECT_EQ(blue->range, (platform::TextRange{7, 1}));
    // Two rows until a range has been asked for; the range's count then adds a third.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(LikesScreensTest, ARangeIsSentAsPickedAndItsRowShowsTheCount)
{
    int ranges = 0;
    terminal.on("getmypraisenum", [&ranges](const ServiceCommand& command) {
        Json reply = {{"result", 1}, {"todaynum", "1"}, {"monthnum", "2"}, {"yearnum", "3"}};
        // The counter rises only when the date matches, as the left side is tested first. The
        // first range reply carries "querynum" and the second does not, while the opening request
        // never counts.
        if (command.field("date") == "202609-202601" && ++ranges == 1)
            reply["querynum"] = "12";
        return testsupport::LoopbackReply::json(reply);
    });
    UiDriver ui;
    auto screen = openTeacher(ui);
    const auto& sheet = TSLocateView::getInstance();

    // A cancelled sheet changes nothing.
    ASSERT_TRUE(ui.tap("开始日期: 2026-06月"));
    // 0 means the start month is being chosen and 1 the end month; the picked month goes to that
    // side.
    EXPECT_EQ(screen->flag(), 0);
    sheet->cancel();
    ui.runPending();
    EXPECT_EQ(screen->starttime(), "202606");

    // September as start and January as end go as chosen, the later month first.
    ASSERT_TRUE(ui.tap("开始日期: 2026-06月"));
    // Row 8 of column 1 is September, as rows count from 0. The year column is not touched and
    // stays at 2026, which gives 202609.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(8, 1));
    sheet->locate();
    ui.runPending();
    // The end label still says June, so choosing the start has not moved the end.
    ASSERT_TRUE(ui.tap("结束日期: 2026-06月"));
    EXPECT_EQ(screen->flag(), 1);
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(0, 1));
    sheet->locate();
    ui.runPending();
    EXPECT_EQ(screen->startLabel()->text(), "开始日期: 2026-09月");
    EXPECT_EQ(screen->endLabel()->text(), "结束日期: 2026-01月");

    ASSERT_TRUE(ui.tap("查询"));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->isSearched(); }));
    // The months are neither swapped nor refused when the start is later than the end.
    EXPECT_EQ(terminal.lastCommand().field("date"), "202609-202601");
    ui.layout();
    EXPECT_TRUE(ui.showing("您被点赞了12次"));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);

    // A range reply without "querynum" shows 0; the counts of the table stay.
    ASSERT_TRUE(ui.tap("查询"));
    // isSearched may still be true from the first query, so this time the wait is for the load to
    // end.
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
    ui.runPending();
    EXPECT_EQ(screen->label3()->text(), "您被点赞了0次");
    EXPECT_EQ(screen->label21()->text(), "收获点赞数: 1次");
}

TEST_F(LikesScreensTest, AMonthPickedByAnotherScreenSetsTheMonthOfTheLastControl)
{
    // The counts play no part here, so the reply leaves them out.
    terminal.on("getmypraisenum", Json{{"result", 1}});
    UiDriver ui;
    auto screen = openTeacher(ui);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted before either date has been tapped: the month goes to the start, the side chosen by
    // default.
    center.post(TSLocateView::kMonthChangedNotification, std::string("202511"));
    EXPECT_EQ(screen->starttime(), "202511");
    // Tapping the end date makes it the current side. Hiding the sheet picks nothing, so the next
    // notification alone decides the end month.
    ASSERT_TRUE(ui.tap("结束日期: 2026-06月"));
    TSLocateView::getInstance()->hidden();
    ui.runPending();
    center.post(TSLocateView::kMonthChangedNotification, std::string("202512"));
    // "全部", which another screen may offer, is no month: nothing changes.
    center.post(TSLocateView::kMonthChangedNotification, std::string("全部"));
    EXPECT_EQ(screen->endtime(), "202512");
    EXPECT_EQ(screen->endLabel()->text(), "结束日期: 2025-12月");
    // The start keeps its own month although two more notifications came after it.
    EXPECT_EQ(screen->starttime(), "202511");
}

TEST_F(LikesScreensTest, ATransportFailureSaysSoAndKeepsTheRows)
{
    // A reply of status 500 with plain text has no counts to read and is treated as a failed
    // transport.
    terminal.on("getmypraisenum",
        [](const ServiceCommand&) { return testsupport::LoopbackReply::text("down", "text/plain", 500); });
    UiDriver ui;
    auto screen = openTeacher(ui);
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    EXPECT_EQ(screen->label21()->text(), "收获点赞数: 0次");
    ui.advance(2);
    // The failure message goes away by itself as time passes.
    EXPECT_FALSE(ui.showsOverlayText("通讯失败"));
}

TEST_F(LikesScreensTest, TheParentsTeachersShowUnderTheRuleWithTheirCounts)
{
    // One count is a number and the other is text; both must appear in the same form.
    terminal.on("getpraisenum",
        Json{{"result", 1}, {"desc", ""},
            {"msglist", Json::array({teacherRow("2001", "王老师", 12), teacherRow("2002", "李老师", "3")})}});
    UiDriver ui;
    auto screen = openParent(ui);
    EXPECT_EQ(ui.navigationTitle(), "点赞");
    EXPECT_TRUE(ui.showing("每天对每位老师只能点一次赞"));
    EXPECT_TRUE(ui.showing("王老师"));
    EXPECT_TRUE(ui.showing("点赞数 (12)"));
    EXPECT_TRUE(ui.showing("点赞数 (3)"));
    // Both rows carry this class name, so two hits mean two rows.
    EXPECT_EQ(ui.findAll("一(1)班").size(), 2u);
    // No community ids: the placeholder, and no download.
    auto avatar = std::dynamic_pointer_cast<platform::ImageView>(ui.findByTag(DianZanByParentViewController::kAvatarTag));
    // The cast gives null when the tagged view is not an image view, so this guards the read
    // below.
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->image(), platform::Image::named(DianZanByParentViewController::kPlaceholderAvatar));

    // An empty list shows no rows; the rule stays.
    terminal.on("getpraisenum", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    screen->startLoading();
    // Waits for the old row to go, as that is the change the empty list should bring.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->records().empty(); }));
    ui.layout();
    EXPECT_TRUE(ui.notShowing("王老师"));
    EXPECT_TRUE(ui.showing("每天对每位老师只能点一次赞"));
    // No separator lines below the last row: an empty, clear footer.
    const auto& footer = screen->tableView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->bounds().height(), 0);
    EXPECT_EQ(footer->backgroundColor(), platform::Color::clear());

    // A reply without "msglist" is no list.
    terminal.on("getpraisenum",
        Json{{"result", 1}, {"desc", ""}, {"list", Json::array({teacherRow("2001", "王老师", 1)})}});
    // The records are already empty, so the wait has to be on the load itself. Had the rows under
    // "list" been accepted, the check below would find one.
    screen->startLoading();
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->records().empty());
}

TEST_F(LikesScreensTest, TheParentsListPullsDownWithItsOwnTextsAndTheTimeOfTheLastRefresh)
{
    terminal.on("getpraisenum", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({teacherRow("2001", "王老师", 1)})}});
    UiDriver ui;
    auto screen = openParent(ui);
    ui.finishAnimations();
    EXPECT_EQ(screen->refreshLabel()->text(), "下拉可以刷新...");
    EXPECT_EQ(screen->lastUpdatedLabel()->text(), "最后更新于: 2026-06-15 12:00");
    auto& table = *screen->tableView();
    // Follows the order of a real drag: begin, scroll, release. The header's text is driven by
    // these calls, not by the offset alone.
    screen->scrollViewWillBeginDragging(table);
    // Pulled 30 is not far enough and the text stays; pulled 70 passes the point where letting go
    // refreshes.
    table.setContentOffset(platform::Point(0, -30));
    screen->scrollViewDidScroll(table);
    EXPECT_EQ(screen->refreshLabel()->text(), "下拉可以刷新...");
    table.setContentOffset(platform::Point(0, -70));
    screen->scrollViewDidScroll(table);
    EXPECT_EQ(screen->refreshLabel()->text(), "松开即可刷新...");
    saveScreenshot("likes-parent-pulled.png");
    // The clock moves on an hour before the release, so the new time in the label can only come
    // from the load that follows.
    platform::WallClock::set(1781496000 + 3600);
    screen->scrollViewDidEndDragging(table, false);
    // Read before the wait, while the load started by the release is still running.
    EXPECT_EQ(screen->refreshLabel()->text(), "载入中...");
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
    ui.finishAnimations();
    EXPECT_EQ(screen->lastUpdatedLabel()->text(), "最后更新于: 2026-06-15 13:00");
}

TEST_F(LikesScreensTest, ALikeGoesForTheRowsTeacherAndTheListLoadsAgainWhateverTheAnswer)
{
    // Shared by both handlers: the praise handler raises it and the list handler shows it as the
    // first teacher's count, so the reloaded list gives away whether the like was counted.
    int likes = 0;
    terminal.on("getpraisenum", [&likes](const ServiceCommand&) {
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
            {"msglist", Json::array({teacherRow("2001", "王老师", likes), teacherRow("2002", "李老师", 0)})}});
    });
    terminal.on("praise", [&likes](const ServiceCommand& command) {
        // Teacher 2002 is refused each time, and 2001 from the second like on.
        if (command.field("teacher_id") == "2002" || likes > 0)
            return testsupport::LoopbackReply::json(Json{{"result", 0}, {"desc", "今天已经赞过了"}});
        ++likes;
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", "点赞成功"}});
    });
    UiDriver ui;
    auto screen = openParent(ui);
    // One full like: tap, wait for a new list request and its end, then check the message. The
    // request count is taken before the tap, because a fast reload could otherwise be missed and
    // the wait would never end.
    auto like = [&](const std::string& teacher, const std::string& answer) {
        const size_t before = terminal.commands("getpraisenum").size();
        ASSERT_TRUE(ui.tapId("like-" + teacher));
        ASSERT_TRUE(MainLoopWait::until([&] {
            return terminal.commands("getpraisenum").size() > before && !screen->isLoading();
        }));
        ui.runPending();
        ui.layout();
        EXPECT_TRUE(ui.showsOverlayText(answer));
        // The last two likes get the same refusal text, so each message has to go before the next
        // like is checked.
        ui.advance(2);
    };
    like("2001", "点赞成功");
    // The list request comes after the like, so the count on screen is the service's and not one
    // added up by the screen.
    EXPECT_EQ(terminal.lastCommand().commandtype, "getpraisenum");
    EXPECT_EQ(terminal.commands("praise").back().field("teacher_id"), "2001");
    EXPECT_TRUE(ui.showing("点赞数 (1)"));
    // The second like of the day is sent too; the service refuses it.
    like("2001", "今天已经赞过了");
    like("2002", "今天已经赞过了");
    EXPECT_EQ(terminal.commands("praise").back().field("teacher_id"), "2002");
    // Three taps, three requests: the screen does not keep its own rule of one like a day.
    EXPECT_EQ(terminal.commands("praise").size(), 3u);
}

TEST_F(LikesScreensTest, ALikeWhileItRunsIsIgnoredAndAnotherTeachersGoesBesideIt)
{
    terminal.on("getpraisenum", Json{{"result", 1}, {"desc", ""},
        {"msglist", Json::array({teacherRow("2001", "王老师", 0), teacherRow("2002", "李老师", 0)})}});
    // The first teacher's like stays unanswered.
    terminal.on("praise", [](const ServiceCommand& command) {
        // Only one teacher's like is left hanging, so the other's reply shows that likes do not
        // wait for each other.
        if (command.field("teacher_id") == "2001")
            return testsupport::LoopbackReply::silence();
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", "点赞成功"}});
    });
    UiDriver ui;
    auto screen = openParent(ui);
    const size_t reads = terminal.commands("getpraisenum").size();
    ASSERT_TRUE(ui.tapId("like-2001"));
    // The first like must have reached the service before the button is pressed again, or the
    // second press might not meet a running like.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("praise").size() == 1; }));
    ASSERT_TRUE(ui.tapId("like-2001"));
    ASSERT_TRUE(ui.tapId("like-2002"));
    // Waits for the reload brought by the second teacher's like. Waiting for isLiking to end would
    // not work, as the first like gets no answer.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return terminal.commands("getpraisenum").size() > reads && !screen->isLoading();
    }));
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("点赞成功")) << "the other teacher's like is answered";
    std::vector<std::string> liked;
    for (const auto& command : terminal.commands("praise"))
        liked.push_back(command.field("teacher_id"));
    // The order counts too: 2001 once, then 2002, with no second 2001 between them.
    EXPECT_EQ(liked, (std::vector<std::string>{"2001", "2002"})) << "the second press on a running like is ignored";
    EXPECT_TRUE(screen->isLiking()) << "the first like still waits for its answer";
}

TEST_F(LikesScreensTest, AFailedLikeOrLoadSaysSoAndKeepsTheRows)
{
    terminal.on("getpraisenum",
        Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({teacherRow("2001", "王老师", 4)})}});
    terminal.on("praise", [](const ServiceCommand&) { return testsupport::LoopbackReply::closeConnection(); });
    UiDriver ui;
    auto screen = openParent(ui);
    ASSERT_TRUE(ui.tap(*ui.findByTag(DianZanByParentViewController::kLikeTag)));
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLiking(); }));
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    // Still the one load from opening. A refused like reloads the list, but a like that got no
    // answer does not.
    EXPECT_EQ(terminal.commands("getpraisenum").size(), 1u);

    // The second half fails the load instead of the like; the row with count 4 must stay as it
    // was.
    terminal.on("getpraisenum", [](const ServiceCommand&) { return testsupport::LoopbackReply::text("x", "text/plain", 500); });
    screen->startLoading();
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
    ui.runPending();
    ui.layout();
    EXPECT_TRUE(ui.showing("点赞数 (4)"));
    EXPECT_FALSE(screen->loading());
}

// Runs both likes screens through the sweep. The checks name only what does not come from a reply:
// the title, the query button and the rule text.
TEST_F(LikesScreensTest, EveryHostileReplyLeavesBothScreensStanding)
{
    testsupport::HostileReplySweep sweep;
    sweep
        .command(terminal, "getmypraisenum",
            Json{{"result", 1}, {"todaynum", "1"}, {"monthnum", "2"}, {"yearnum", "3"}, {"querynum", "4"}})
        .command(terminal, "getpraisenum",
            Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({teacherRow("2001", "王老师", 1)})}})
        .command(terminal, "praise", Json{{"result", 1}, {"desc", "点赞成功"}});
    sweep.run([&](const std::string&) {
        UiDriver ui;
        auto teacher = openTeacher(ui);
        ui.advance(2); // past a failure's message
        // The query button belongs to the screen and not to the reply, so the tap must succeed in
        // each run. A failure here ends only this run's body.
        ASSERT_TRUE(ui.tap("查询"));
        ASSERT_TRUE(testsupport::settleRequests());
        EXPECT_EQ(ui.navigationTitle(), "点赞");

        auto parent = openParent(ui);
        ui.advance(2);
        // The like button sits in a teacher's row, and a spoilt list may have no rows.
        if (auto button = ui.findByTag(DianZanByParentViewController::kLikeTag))
            ui.tap(*button);
        ASSERT_TRUE(testsupport::settleRequests());
        ui.runPending();
        ui.layout();
        EXPECT_TRUE(ui.showing("每天对每位老师只能点一次赞"));
    });
}

} // namespace
