// The timetable screen against the fake terminal: sections by half of the day,
// row texts, days stepped by the calendar across the year's end and a clock
// change, replies for a day no longer asked for, failures, the class chooser,
// and the editor menu (teachers only) whose closed editors make the day reload.
#include "TimetableScreenTest.h"

#include "addressbook/QLNKeChengBianJiViewController.h"
#include "addressbook/QLNMoBanBianJiViewController.h"
#include "addressbook/TableCell.h"
#include "addressbook/TableViewController.h"
#include "addressbook/TimetableDateBar.h"
#include "chat/ChatViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasure.h"
#include "support/HostileReplies.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

#include <set>

using namespace hs;
using platform::Json;

namespace {

// Adds to the shared timetable fixture the screen under test and the driver that taps and reads
// it. Unless a test sets the clock itself, the day is Sunday, 2026-12-13.
class TableViewControllerTest : public TimetableScreenTest {
protected:
    std::shared_ptr<TableViewController> screen;
    UiDriver driver;

    // May be called again within a test: it replaces both screen and driver, so pointers to cells
    // or bars taken earlier belong to the old screen.
    void open()
    {
        screen = std::make_shared<TableViewController>();
        driver = show(screen);
        wait();
    }
    // Needed after whatever makes the screen load, because a tap only starts the request and the
    // list and header change when the reply is in.
    void wait()
    {
        settle(driver, [&] { return !screen->isLoading(); });
    }
    // The text toast goes after its second.
    void dismissToast()
    {
        // Two seconds are safely past the toast's one; the animations are then finished so that it
        // is really gone.
        driver.advance(2);
        driver.finishAnimations();
    }
    // Counts every day request the terminal got, including those a day editor sends, not just the
    // screen's own.
    size_t loads() const { return terminal.commands("getschedule").size(); }
    // Takes the last request, so at least one must have been sent, which open() sees to.
    std::string lastDate() const { return terminal.commands("getschedule").back().field("date"); }
    // Takes the section first, while forRow wants the row first. The result is null when there is
    // no such cell or it is of another class.
    std::shared_ptr<TableCell> cell(int section, int row)
    {
        return std::dynamic_pointer_cast<TableCell>(
            screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, section)));
    }
};

TEST_F(TableViewControllerTest, PeriodsGoToTheirHalfOfTheDayNumberedWithinIt)
{
    struct Row {
        int section, row;
        std::string number, time, subject;
    };
    struct Case {
        const char* name;
        Json periods;
        std::vector<std::string> sections;
        // For each section, the places of its periods in the reply, counted from 1 over the whole
        // day.
        std::vector<std::vector<int>> data;
        std::vector<Row> rows;
    };
    // In the first case periods 1 and 3 are the morning's and 2 and 4 the afternoon's, hence {1,
    // 3} and {2, 4}, yet the rows shown count 1, 2 in each half. Tags come as text and as numbers
    // and must be read alike. Both an empty subject and the text "(null)" show the placeholder.
    const std::vector<Case> cases = {
        // "8" gets ":00"; "08:40" and "9:40" stay as they are.
        {"alternating",
            Json::array({period("1", "8", "08:40", "语文"), period(2, "14:00", "14:40", "(null)"),
                period(1, "09:00", "9:40", ""), period("2", "15:00", "15:40", "体育")}),
            {"上午", "下午"}, {{1, 3}, {2, 4}},
            {{0, 0, "1", "8:00 - 08:40", "语文"}, {0, 1, "2", "09:00 - 9:40", "(暂时无数据)"},
                {1, 0, "1", "14:00 - 14:40", "(暂时无数据)"}, {1, 1, "2", "15:00 - 15:40", "体育"}}},
        {"morning only", Json::array({period("1", "08:00", "08:40", "数学")}), {"上午", "下午"}, {{1}, {}},
            {{0, 0, "1", "08:00 - 08:40", "数学"}}},
        {"empty day", Json::array(), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveDays({{"20261213", c.periods}});
        open();
        // One period is enough for both headings, with the other half left empty; a day without
        // any has no sections at all.
        EXPECT_EQ(screen->heroSections(), c.sections);
        EXPECT_EQ(screen->heroData(), c.data);
        EXPECT_EQ(screen->tableView()->numberOfSections(), static_cast<int>(c.sections.size()));
        for (const Row& r : c.rows) {
            auto shown = cell(r.section, r.row);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->subjec_no()->text(), r.number);
            EXPECT_EQ(shown->time()->text(), r.time);
            EXPECT_EQ(shown->subject()->text(), r.subject);
            // Only the first row of each section draws its upper line.
            EXPECT_EQ(shown->topLine()->isHidden(), r.row != 0);
        }
        EXPECT_EQ(driver.shows("上午"), !c.sections.empty());
        EXPECT_EQ(driver.shows("下午"), !c.sections.empty());
        EXPECT_EQ(driver.shows("当天没有课程"), c.sections.empty());
        // Recognises the first case by its address, which works only because c is a reference into
        // cases and not a copy.
        if (&c == &cases.front())
            saveScreenshot("timetable-day.png");
    }
}

// A subject wider than its column wraps and its row grows to hold every line;
// a short one keeps the row's 44 points.
TEST_F(TableViewControllerTest, ALongSubjectShowsWholeOnATallerRow)
{
    const std::string longSubject = "信息技术与人工智能基础实践课程综合拓展"; // 20 characters
    serveDays({{"20261213",
        Json::array({period("1", "08:00", "08:40", longSubject), period("1", "09:00", "09:40", "数学")})}});
    open();
    // Has to come before the measuring, which uses the subject label's laid-out width.
    driver.layout();
    auto& table = *screen->tableView();
    const double longRow = screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(0, 0));
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(1, 0)), TableCell::kRowHeight);
    EXPECT_GT(longRow, TableCell::kRowHeight);
    auto shown = std::dynamic_pointer_cast<TableCell>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(shown, nullptr);
    const auto& subject = *shown->subject();
    EXPECT_EQ(subject.text(), longSubject);
    EXPECT_NE(subject.numberOfLines(), 1) << "a one-line label ends it with '…'";
    // Measured with the label's own font and width, so the height needed can be compared directly
    // with the height it got.
    const double needed
        = platform::TextMeasure::measure(longSubject, subject.font(), subject.frame().width(), 0).height;
    EXPECT_LE(needed, subject.frame().height()) << "every line of the subject is inside its row";
    // A label tall enough for its text could still stick out below the row, so its lower edge is
    // checked too.
    EXPECT_LE(subject.frame().maxY(), longRow);
    EXPECT_TRUE(layoutHolds(*window));
    saveScreenshot("timetable-long-subject.png");
}

TEST_F(TableViewControllerTest, DaysStepByTheCalendarAcrossTheYearsEndAndClockChanges)
{
    // Set before the screen is opened, which starts on the clock's day. Half an hour before
    // midnight on the last day of the year, one step forward changes day, month and year together.
    setNow("2026-12-31 23:30");
    open();
    EXPECT_EQ(lastDate(), "20261231");
    EXPECT_TRUE(driver.shows("2026-12-31"));
    EXPECT_TRUE(driver.shows("星期四"));
    ASSERT_TRUE(driver.tapId("next-day"));
    wait();
    EXPECT_EQ(lastDate(), "20270101");
    EXPECT_EQ(screen->currentString(), "20270101");
    // Friday as 6 fits a week counted from Sunday as 1.
    EXPECT_EQ(screen->todayNum(), "6"); // Friday
    EXPECT_TRUE(driver.shows("2027-01-01"));
    EXPECT_TRUE(driver.shows("星期五"));
    ASSERT_TRUE(driver.tapId("previous-day"));
    wait();
    // Two steps back from 1 January, with a wait between them: the first returns to the 31st, the
    // second reaches the 30th.
    ASSERT_TRUE(driver.tapId("previous-day"));
    wait();
    EXPECT_EQ(lastDate(), "20261230");
    EXPECT_TRUE(driver.shows("2026-12-30"));
    // Goes to the clock's day whatever day is shown, here from the 30th forward to the 31st.
    ASSERT_TRUE(driver.tap("今天"));
    wait();
    EXPECT_EQ(lastDate(), "20261231");

    // A day of 23 hours: stepping back by 86,400 seconds from just after it would skip it.
    platform::DateFormat::setTimeZone("Europe/Berlin");
    // The zone must be set first, since the text is read as local time. Going back 24 hours from
    // 00:30 on 30 March gives 23:30 on 28 March, so the 29th would be missed. If the text could
    // not be read, the clock would stand at 0 and the checks below would fail.
    platform::WallClock::set(
        platform::DateFormat::parse("2026-03-30 00:30", "yyyy-MM-dd HH:mm", "en_US_POSIX").value_or(0));
    EXPECT_EQ(TimetableDateBar::dateText(TimetableDateBar::step(platform::WallClock::now(), -1)), "20260329");
    EXPECT_EQ(TimetableDateBar::dateText(TimetableDateBar::step(platform::WallClock::now(), 1)), "20260331");
}

TEST_F(TableViewControllerTest, TheCalendarChoosesTheDayThatEditorsReturnTo)
{
    open();
    ASSERT_TRUE(driver.tapId("timetable-date"));
    driver.finishAnimations();
    ASSERT_TRUE(screen->dateBar()->showsCalendar());
    // Picks the 24th of the month the calendar shows, December 2026. Choosing a day both loads it
    // and closes the calendar.
    ASSERT_TRUE(screen->dateBar()->calendar()->selectDay(24));
    wait();
    EXPECT_EQ(lastDate(), "20261224");
    EXPECT_FALSE(screen->dateBar()->showsCalendar());
    // An editor opened and closed: the chosen day is read again.
    const size_t before = loads();
    screen->pressBtn(1);
    driver.finishAnimations();
    auto editor = driver.topScreenAs<QLNMoBanBianJiViewController>();
    ASSERT_NE(editor, nullptr);
    // Lets the editor's load finish first, so that the last request seen afterwards is the one the
    // timetable sends on its return.
    settle(driver, [&] { return !editor->isLoading(); });
    editor->onBack();
    driver.finishAnimations();
    wait();
    EXPECT_GE(loads(), before + 2); // the editor's today, then the screen's day
    EXPECT_EQ(lastDate(), "20261224");
    EXPECT_EQ(terminal.commands("getschedule").back().field("class_id"), "101");
}

TEST_F(TableViewControllerTest, OnlyTeachersGetTheEditorMenu)
{
    // The template editor opened below reads this command, so it needs an answer before the menu
    // is used.
    terminal.on("getscheduletemplate", Json{{"result", 1}, {"msglist", Json::array()}});
    // Type "1" is the teacher. The other type is checked only for having no button, as there is
    // then no menu to open.
    for (const char* type : {"3", "1"}) {
        SCOPED_TRACE(type);
        // Must come before open(), so that the new screen is built for this user.
        signInAs(type);
        open();
        const bool teacher = std::string(type) == "1";
        EXPECT_EQ(screen->navigationItem().rightBarButtonItem() != nullptr, teacher);
        if (!teacher)
            continue;
        ASSERT_TRUE(driver.tapId("timetable-menu"));
        EXPECT_TRUE(screen->showsEditorMenu());
        ASSERT_TRUE(driver.tap("模板编辑"));
        driver.finishAnimations();
        // Choosing an entry also closes the menu, so it is not still open when the editor is left.
        EXPECT_FALSE(screen->showsEditorMenu());
        auto editor = driver.topScreenAs<QLNKeChengBianJiViewController>();
        ASSERT_NE(editor, nullptr);
        editor->onBack();
        driver.finishAnimations();
        wait();
        // A tap beside the menu closes it and opens nothing.
        ASSERT_TRUE(driver.tapId("timetable-menu"));
        // A point well away from the menu. That the timetable is still the top screen shows that
        // the tap did not reach anything that opens a screen.
        driver.tapAt({40, 400});
        EXPECT_FALSE(screen->showsEditorMenu());
        EXPECT_EQ(driver.topScreen(), screen);
    }
}

TEST_F(TableViewControllerTest, AChatBannerTappedWhileTheTimetableIsShownOpensTheOlderChat)
{
    open();
    // Stands in for the tap on the banner; the name has to match the one observed letter for
    // letter, spelling included.
    platform::NotificationCenter::defaultCenter().post("ShowNotifition");
    driver.finishAnimations();
    auto chat = driver.topScreenAs<ChatViewController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->navigationController(), nullptr);
    // Were the chat pushed onto the timetable's stack, the front controller would be the
    // timetable. This is also why the chat is closed below through its own navigation controller.
    EXPECT_EQ(chat->navigationController()->viewControllers().front(), chat)
        << "the root of a stack of its own";
    chat->navigationController()->dismissViewController(false);
    driver.finishAnimations();
    wait();

    // Covered by an editor, the timetable leaves the banner to the screen in front.
    screen->pressBtn(1);
    driver.finishAnimations();
    auto editor = driver.topScreenAs<QLNMoBanBianJiViewController>();
    ASSERT_NE(editor, nullptr);
    platform::NotificationCenter::defaultCenter().post("ShowNotifition");
    driver.finishAnimations();
    // The timetable still exists beneath the editor and could still hear the notification, so it
    // has to act only while it is the screen in front.
    EXPECT_EQ(driver.topScreen(), editor);
}

TEST_F(TableViewControllerTest, TheSampleDayAndTheSheetAnswerThatNothingCalls)
{
    serveDays({{"20261213", Json::array({period(1, "08:00", "08:40", "语文"), period(2, "14:00", "14:40", "数学")})}});
    open();
    // Replaces only the section data. The periods held stay the two just loaded, so the numbers 3,
    // 4 and 5 point past the end of the list.
    screen->createHeroData();
    EXPECT_EQ(screen->heroData(), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}));
    // Rows past the two periods held stay empty rather than reading beyond the list.
    screen->tableView()->reloadData();
    driver.layout();
    EXPECT_TRUE(cell(0, 0));

    // Button 1 opens the template editor, 2 the day editor, any other nothing.
    terminal.on("getscheduletemplate", Json{{"result", 1}, {"msglist", Json::array()}});
    screen->actionSheetClickedButtonAtIndex(0);
    EXPECT_EQ(driver.topScreen(), screen);
    // The numbering is the reverse of pressBtn, where 1 opens the day editor
    // QLNMoBanBianJiViewController; here 1 opens the template editor and 2 the day editor. Keep
    // the two apart when changing either.
    for (const auto& [button, expected] : std::vector<std::pair<int, std::string>>{
             {1, "QLNKeChengBianJiViewController"}, {2, "QLNMoBanBianJiViewController"}}) {
        screen->actionSheetClickedButtonAtIndex(button);
        driver.finishAnimations();
        auto editor = driver.topScreen();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->className(), expected);
        // Each editor has to be closed before the next button is tried, or the top screen could
        // still be the previous one.
        editor->navigationController()->dismissViewController(false);
        driver.finishAnimations();
        wait();
    }
}

TEST_F(TableViewControllerTest, TheDayEditorsCalendarMarksTheFirstAndFifthOfThisMonthsNumber)
{
    // Shown by itself with a class id, without a timetable beneath it.
    auto editor = std::make_shared<QLNMoBanBianJiViewController>("101");
    driver = show(editor);
    settle(driver, [&] { return !editor->isLoading(); });
    ASSERT_TRUE(driver.tapId("timetable-date"));
    driver.finishAnimations();
    const auto& calendar = editor->dateBar()->calendar();
    ASSERT_TRUE(calendar);
    // Now is December 2026 (the fixture's clock).
    const platform::CalendarDay today = platform::CalendarDay::fromDate(platform::WallClock::now());
    ASSERT_EQ(calendar->currentMonth(), today.month);
    // The marks depend on the number of the month alone: the next month has none, and the same
    // month a year later has them again.
    EXPECT_EQ(calendar->markedDays(), (std::set<int>{1, 5}));
    saveScreenshot("timetable-day-editor-calendar.png");
    calendar->showNextMonth();
    EXPECT_TRUE(calendar->markedDays().empty());
    calendar->showMonth(today.year + 1, today.month);
    EXPECT_EQ(calendar->markedDays(), (std::set<int>{1, 5})) << "any year";
    // Needs another month of an earlier year. December gives November, while January takes 2,
    // because one less would be month 0.
    calendar->showMonth(today.year - 1, today.month == 1 ? 2 : today.month - 1);
    EXPECT_TRUE(calendar->markedDays().empty());

    // The timetable's own calendar marks nothing.
    open();
    // The calendar is looked at only after the date has been tapped to open it.
    ASSERT_TRUE(driver.tapId("timetable-date"));
    driver.finishAnimations();
    EXPECT_TRUE(screen->dateBar()->calendar()->markedDays().empty());
}

TEST_F(TableViewControllerTest, ALateReplyForAnEarlierDayIsDropped)
{
    serveDays({{"20261214", Json::array({period("1", "08:00", "08:40", "星期一的课")})}});
    open();
    // Sunday's answer comes late; Monday is asked meanwhile.
    terminal.on("getschedule", [](const testsupport::ServiceCommand& command) {
        // The subject depends on the date asked for, so the text left in the list tells whose
        // reply was kept.
        testsupport::LoopbackReply reply = testsupport::LoopbackReply::json(Json{{"result", 1},
            {"msglist",
                Json::array({period("1", "08:00", "08:40",
                    command.field("date") == "20261214" ? "星期一的课" : "星期日的课")})}});
        if (command.field("date") == "20261213")
            reply.delaySeconds = 0.3;
        return reply;
    });
    screen->change_date(-1);
    // Both steps count from the day shown, which is still the 13th because no reply has come yet.
    // The second therefore asks for 20261214 and does not lead back to the 13th.
    screen->change_date(1);
    // All replies must be in before the list is checked, or one that wrongly overwrote it later
    // would go unseen.
    ASSERT_TRUE(testsupport::settleRequests());
    wait();
    // One request from opening and one from each step: a step is sent even while an earlier one is
    // unanswered.
    EXPECT_EQ(terminal.commands("getschedule").size(), 3u);
    ASSERT_EQ(screen->tablist().size(), 1u);
    EXPECT_EQ(screen->tablist()[0].subject_name, "星期一的课");
    EXPECT_EQ(screen->currentString(), "20261214");
}

TEST_F(TableViewControllerTest, FailuresAreToldAndTheHeaderKeepsTheDayShown)
{
    serveDays({{"20261213", Json::array({period("1", "08:00", "08:40", "语文")})}});
    open();
    // Replaces the day served above with a connection that closes without an answer, so the load
    // fails with no reply to read.
    terminal.on("getschedule",
        [](const testsupport::ServiceCommand&) { return testsupport::LoopbackReply::closeConnection(); });
    ASSERT_TRUE(driver.tapId("next-day"));
    wait();
    EXPECT_TRUE(driver.showsOverlayText("通讯失败"));
    dismissToast();
    // The day moves on only with a reply. The step to the 14th failed, so date and list both stay
    // those of the 13th.
    EXPECT_EQ(screen->currentString(), "20261213");
    EXPECT_TRUE(driver.shows("2026-12-13"));
    ASSERT_EQ(screen->tablist().size(), 1u);

    // A refusal is told with its reason and shows the reply's list (none).
    terminal.on("getschedule", Json{{"result", 0}, {"desc", "无权查看该班课程表"}, {"msglist", nullptr}});
    ASSERT_TRUE(driver.tapId("next-day"));
    wait();
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->title(), "提示");
    EXPECT_EQ(driver.topAlert()->message(), "无权查看该班课程表");
    EXPECT_TRUE(screen->tablist().empty());
    // The second tap asks for the 14th again, since the first never left the 13th. A refusal is a
    // reply, so this time the day does change, although the list is empty.
    EXPECT_EQ(screen->currentString(), "20261214");
}

TEST_F(TableViewControllerTest, TheClassChooserSwitchesTheClassRead)
{
    open();
    EXPECT_TRUE(driver.shows("一年级一(1)班"));
    ASSERT_TRUE(driver.tapId("timetable-class"));
    // The class list has just been opened and must be laid out before an entry in it can be found
    // and tapped.
    driver.layout();
    ASSERT_TRUE(driver.tap("二年级二(2)班"));
    wait();
    EXPECT_EQ(screen->classId(), "102");
    EXPECT_TRUE(driver.shows("二年级二(2)班"));
    // Choosing a class closes the list again.
    EXPECT_TRUE(screen->tableMenuItem()->isHidden());
    const auto last = terminal.commands("getschedule").back();
    EXPECT_EQ(last.field("class_id"), "102");
    EXPECT_EQ(last.field("date"), "20261213"); // the same day
    // The editors work on the class chosen.
    screen->pressBtn(1);
    driver.finishAnimations();
    auto editor = driver.topScreenAs<QLNMoBanBianJiViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->classId(), "102");
}

TEST_F(TableViewControllerTest, HostileRepliesLeaveTheScreenStanding)
{
    testsupport::HostileReplySweep sweep;
    // A good reply for the sweep to start from; the screen sends only this command while it opens.
    sweep.command(terminal, "getschedule",
        Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({period("1", "08:00", "08:40", "语文")})}});
    // Each run opens a fresh screen and waits for its loading to end, so a reply that left it
    // loading for good would show up as well as one that broke the layout.
    const size_t runs = sweep.run([&](const std::string&) {
        open();
        driver.layout();
        driver.alerts(); // whatever is told, the screen stands
    });
    // Makes sure the sweep really went through a number of replies.
    EXPECT_GT(runs, 10u);
}

} // namespace
