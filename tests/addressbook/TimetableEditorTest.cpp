// The timetable editors and their time picker against the fake terminal: the
// day editor's adding, deleting, clearing, picking and saving (the weekday of
// the periods shown, "0" Sunday ... "6" Saturday), the times a save needs, the
// answers of a save; the template editor that shows a copy of the opener's
// periods and saves nothing before its template has arrived.
#include "TimetableScreenTest.h"

#include "addressbook/CustomTimer.h"
#include "addressbook/QLNKeChengBianJiViewController.h"
#include "addressbook/QLNKenChenTableViewCell.h"
#include "addressbook/QLNLasonView.h"
#include "addressbook/QLNMoBanBianJiViewController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

#include <functional>

using namespace hs;
using platform::Json;

namespace {

// Every helper works on the one driver member, which show() replaces for each new screen, so after
// a second show() the taps and waits go to the screen shown last.
class TimetableEditorTest : public TimetableScreenTest {
protected:
    UiDriver driver;

    std::shared_ptr<QLNMoBanBianJiViewController> openDayEditor()
    {
        // The replies must be set before this call, since opening the editor already sends
        // "getschedule". It returns only when isLoading() has dropped, so a test may read
        // dataArr() and tap rows at once.
        auto editor = std::make_shared<QLNMoBanBianJiViewController>("101");
        driver = show(editor);
        settle(driver, [&] { return !editor->isLoading(); });
        return editor;
    }
    // Picks `time` for the start (or end) of a row through the picker's wheels.
    void pickTime(const std::string& id, int hour, int minute, CustomTimer& timer)
    {
        // `id` is the cell that opens the picker, such as "start-2" for the row at index 2. A
        // failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(driver.tapId(id));
        // Component 0 is the hour wheel and 1 the minute wheel, and a row's index is its value: 15
        // and 5 give "15:05". Both wheels are set, so the time the picker opened on does not
        // matter.
        ASSERT_TRUE(timer.pickerTimeView()->userSelectRow(hour, 0));
        ASSERT_TRUE(timer.pickerTimeView()->userSelectRow(minute, 1));
        ASSERT_TRUE(driver.tap("确定"));
    }
    // The text toast goes after its second.
    void dismissToast()
    {
        // Two seconds outlast the toast. Left standing, it could satisfy a later
        // showsOverlayText() meant for another answer.
        driver.advance(2);
        driver.finishAnimations();
    }
    // The periods a save is expected to carry have no "subject_id", although period() serves an
    // empty one, so comparing with this also checks that the key is not sent back.
    Json savedPeriod(
        const std::string& tag, const std::string& start, const std::string& end, const std::string& subject)
    {
        return Json{{"tag", tag}, {"start_time", start}, {"end_time", end}, {"subject_name", subject}};
    }
    void waitForSaves(const std::string& command, size_t count)
    {
        // `count` is the total since the test began, not the number of new saves: a second save in
        // one test waits for 2.
        settle(driver, [&] { return terminal.commands(command).size() >= count; });
        // The terminal counts a command when it gets it, which is before the editor has dealt with
        // the answer. Settling the requests lets the alert or toast come up before the caller
        // looks for it.
        ASSERT_TRUE(testsupport::settleRequests());
        driver.finishAnimations();
    }
};

// One timer goes through all the cases, so a text that cannot be read has to bring the wheels back
// to now; keeping the time of the case before would fail.
TEST_F(TimetableEditorTest, ThePickerReadsAndWritesHoursAndMinutes)
{
    // Now is 10:15 in Shanghai.
    struct Case {
        std::optional<std::string> text;
        const char* shown;
    };
    // A one-digit hour is accepted and padded, "7:05" to "07:05". A one-digit minute, a missing
    // colon, added seconds, an hour of 25 and letters all give the fixed now, as no text and empty
    // text do.
    const Case cases[] = {{"07:30", "07:30"}, {"7:05", "07:05"}, {"13:05", "13:05"}, {"23:59", "23:59"},
        {std::nullopt, "10:15"}, {"", "10:15"}, {"0730", "10:15"}, {"07:30:00", "10:15"}, {"25:00", "10:15"},
        {"ab:cd", "10:15"}, {"7:5", "10:15"}};
    auto timer = std::make_shared<CustomTimer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        timer->setCustomTime(c.text);
        EXPECT_EQ(timer->getCustomTime(), c.shown);
    }
    // A tap on the row below the chosen hour turns the hour wheel on by one.
    timer->setCustomTime("07:30");
    // From here geometry counts: the tap point is worked out from the picker's bounds, so the
    // frame, the window and the layout pass must all come before it.
    timer->setFrame(platform::Rect(20, 100, CustomTimer::kWidth, CustomTimer::kHeight));
    auto host = std::make_shared<platform::ViewController>();
    driver = show(host);
    host->view()->addSubview(timer);
    driver.layout();
    const auto picker = timer->pickerTimeView();
    // The chosen row lies in the middle of the wheel, so half the height plus one row height hits
    // the next row. An x of 60 falls on the hour wheel, which is why 07:30 becomes 08:30 with the
    // minutes kept. Converting to nullptr gives the window coordinates that tapAt() takes.
    const auto below = picker->convertPointToView(
        platform::Point{60, picker->bounds().height() / 2 + platform::PickerView::kDefaultRowHeight},
        nullptr);
    driver.tapAt(below);
    EXPECT_EQ(timer->getCustomTime(), "08:30");
    // Without a delegate the buttons do nothing.
    EXPECT_TRUE(driver.tap("确定"));
    EXPECT_TRUE(driver.tap("取消"));
}

TEST_F(TimetableEditorTest, ThePlainPeriodRowLaysOutItsButtonFieldsAndCancelInARow)
{
    auto row = std::make_shared<QLNLasonView>(platform::Rect(10, 120, 300, 40));
    const auto& parts = row->subviews();
    // An ASSERT, because the lines below index parts[0] to parts[3] and would read past the end of
    // a shorter list.
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_NE(row->timeBtn(), nullptr);
    EXPECT_EQ(parts[0].get(), row->timeBtn());
    EXPECT_EQ(parts[1], row->beginTime());
    EXPECT_EQ(parts[2], row->endTime());
    EXPECT_EQ(parts[3], row->cancelButton());
    // The frames are in the row's own coordinates, so its origin of 10, 120 does not appear. Parts
    // 80 wide with gaps of 5 start at 0, 85 and 170, which puts the cancel button at 255; being 20
    // high in a row of 40, it sits at y = (40 - 20) / 2 = 10.
    EXPECT_EQ(row->timeBtn()->frame(), platform::Rect(0, 0, 80, 40));
    EXPECT_EQ(row->beginTime()->frame(), platform::Rect(85, 0, 80, 40));
    EXPECT_EQ(row->endTime()->frame(), platform::Rect(170, 0, 80, 40));
    EXPECT_EQ(row->cancelButton()->frame(), platform::Rect(255, 10, 20, 20));
    for (const auto& part : parts)
        EXPECT_EQ(part->backgroundColor(), platform::Color::redColor());

    // The fields take times; the buttons change nothing.
    auto host = std::make_shared<platform::ViewController>();
    driver = show(host);
    host->view()->addSubview(row);
    driver.layout();
    ASSERT_TRUE(driver.tapId("lesson-begin"));
    // The keyboard types into whichever field has the focus, so each type() has to follow the tap
    // on its own field.
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("08:00"));
    ASSERT_TRUE(driver.tapId("lesson-end"));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("08:45"));
    EXPECT_TRUE(driver.tapId("lesson-period"));
    EXPECT_TRUE(driver.tapId("lesson-cancel"));
    EXPECT_EQ(row->beginTime()->text(), "08:00");
    EXPECT_EQ(row->endTime()->text(), "08:45");
    // Still four parts after the tap on cancel: the row neither clears its fields nor removes
    // anything by itself.
    EXPECT_EQ(row->subviews().size(), 4u);
    EXPECT_EQ(driver.topScreen(), host);
    saveScreenshot("timetable-plain-period-row.png");
}

TEST_F(TimetableEditorTest, TheEditorMenuTurnsToTheOtherEditorOrClosesThem)
{
    // Both replies are set before the first editor opens, since the menu goes on to open a
    // template editor, which loads its own data.
    terminal.on("getscheduletemplate", Json{{"result", 1}, {"msglist", Json::array()}});
    serveDays({{"20261213", Json::array()}});
    // The editors as the timetable presents them: a stack of their own.
    auto opener = std::make_shared<platform::ViewController>();
    driver = show(opener);
    auto day = std::make_shared<QLNMoBanBianJiViewController>("101");
    auto stack = std::make_shared<platform::NavigationController>(day);
    opener->presentViewController(stack, false);
    settle(driver, [&] { return !day->isLoading(); });

    day->menuBtn();
    driver.finishAnimations();
    ASSERT_EQ(driver.actionSheets().size(), 1u);
    EXPECT_EQ(driver.actionSheets()[0]->title(), "提示");
    EXPECT_EQ(driver.actionSheets()[0]->buttonTitles(),
        (std::vector<std::string>{"查看课程", "模板编辑", "课程编辑", "取消"}));
    saveScreenshot("timetable-editor-menu.png");
    // "课程编辑" is the day editor itself; "取消" does nothing.
    ASSERT_TRUE(driver.answerActionSheet("课程编辑"));
    driver.finishAnimations();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    day->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("取消"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    // "模板编辑" pushes a template editor of the same class.
    day->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("模板编辑"));
    driver.finishAnimations();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    // The cast tells the two editors apart: it gives null if the menu pushed another day editor
    // instead of a template editor.
    auto templ = std::dynamic_pointer_cast<QLNKeChengBianJiViewController>(stack->viewControllers().back());
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->classId(), "101");
    settle(driver, [&] { return !templ->isLoading(); });

    // Its "课程编辑" returns to the day editor already in the stack.
    templ->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("课程编辑"));
    driver.finishAnimations();
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    // This compares pointers, so a fresh day editor for the same class would not pass; the user
    // has to come back to the one with his edits.
    EXPECT_EQ(stack->viewControllers().front(), day);

    // And "模板编辑" of the template editor is itself; from a lone template
    // editor "课程编辑" pushes a day editor, and "查看课程" closes the stack.
    auto loneTemplate
        = std::make_shared<QLNKeChengBianJiViewController>("101", std::vector<TableLessonMsg>{});
    // Replacing the whole stack leaves no day editor to go back to. With one still below, "课程编辑"
    // would pop to it and the push tested here would not happen.
    stack->setViewControllers({loneTemplate}, false);
    settle(driver, [&] { return !loneTemplate->isLoading(); });
    loneTemplate->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("模板编辑"));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    loneTemplate->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("课程编辑"));
    driver.finishAnimations();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto pushedDay = std::dynamic_pointer_cast<QLNMoBanBianJiViewController>(stack->viewControllers().back());
    ASSERT_NE(pushedDay, nullptr);
    settle(driver, [&] { return !pushedDay->isLoading(); });
    pushedDay->menuBtn();
    ASSERT_TRUE(driver.answerActionSheet("查看课程"));
    driver.finishAnimations();
    // "查看课程" ends the presentation as a whole, although two editors were on the stack, and the
    // opener is on top again.
    EXPECT_EQ(opener->presentedViewController(), nullptr);
    EXPECT_EQ(driver.topScreen(), opener);
}

TEST_F(TimetableEditorTest, TheDayEditorAddsDeletesPicksAndSavesTheWeekday)
{
    // The tag is served once as text and once as a number. Both must be read, and the save further
    // down sends the number 2 back as the text "2".
    serveDays({{"20261213",
        Json::array({period("1", "08:00", "08:40", "语文"), period(2, "14:00", "14:40", "数学")})}});
    terminal.on("saveschedule", Json{{"result", 1}, {"desc", "保存成功"}});
    auto editor = openDayEditor();
    // With no date picked, the editor opens on the fixture's now, 13 December 2026 in Shanghai.
    EXPECT_EQ(terminal.commands("getschedule").back().field("date"), "20261213");
    EXPECT_EQ(editor->data(), "0"); // Sunday
    ASSERT_EQ(editor->dataArr().size(), 2u);
    EXPECT_TRUE(driver.shows("下午"));

    // Added: morning, no times yet; its subject is typed.
    ASSERT_TRUE(driver.tap("添加"));
    driver.finishAnimations();
    // A new period goes to the end, so it has index 2, and the ids "subject-2", "half-2",
    // "start-2" and "end-2" all mean this row.
    ASSERT_EQ(editor->dataArr().size(), 3u);
    EXPECT_EQ(editor->dataArr()[2].tag, "1");
    // The row's only field a person can reach is the subject: the layout's other fields stay hidden.
    for (const auto& row : driver.allOfType<QLNKenChenTableViewCell>())
        for (const auto& field : {row->beginTime(), row->endTime(), row->kindLesson()})
            EXPECT_TRUE(field->isHidden());
    ASSERT_TRUE(driver.tapId("subject-2"));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("科学"));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().pressReturn()); // the keyboard covers the bar
    // A save without its times is refused and sends nothing.
    ASSERT_TRUE(driver.tap("保存"));
    ASSERT_NE(driver.topAlert(), nullptr);
    // The message counts lessons from one while the rows count from zero: index 2 is the third
    // lesson.
    EXPECT_EQ(driver.topAlert()->message(), "请设置第3节课的开始和结束时间");
    ASSERT_TRUE(driver.answerAlert("确定"));
    EXPECT_TRUE(terminal.commands("saveschedule").empty());
    // The afternoon, then the times through the picker (opened on the period's time, or now).
    ASSERT_TRUE(driver.tapId("half-2"));
    ASSERT_TRUE(driver.answerActionSheet("下午"));
    ASSERT_TRUE(driver.tapId("start-2"));
    // The period before it ends at 14:40, and that is where the picker opens; the fixed now of
    // 10:15 is used only when there is nothing better to go by.
    EXPECT_EQ(editor->customTimer()->getCustomTime(), "14:40"); // an unset start opens where the last ended
    ASSERT_TRUE(driver.tap("取消"));
    pickTime("start-2", 15, 5, *editor->customTimer());
    EXPECT_FALSE(editor->isPickingTime());
    ASSERT_TRUE(driver.tapId("end-2"));
    EXPECT_EQ(editor->customTimer()->getCustomTime(), "15:05"); // an unset end opens on the start
    ASSERT_TRUE(driver.tap("取消"));
    // The picker had "15:05" on its wheels when it was cancelled, yet the period's end is still
    // empty: only "确定" writes the time.
    EXPECT_EQ(editor->dataArr()[2].end_time, "");
    pickTime("end-2", 15, 45, *editor->customTimer());
    // The first period goes.
    ASSERT_TRUE(driver.tapId("delete-0"));
    ASSERT_TRUE(driver.tap("保存"));
    waitForSaves("saveschedule", 1);
    EXPECT_TRUE(driver.showsOverlayText("保存成功"));
    dismissToast();
    const auto save = terminal.commands("saveschedule").back();
    EXPECT_EQ(save.field("day"), "0");
    EXPECT_EQ(save.field("class_id"), "101");
    // The last entry gathers all the edits: tag "2" from the half-day sheet, the two picked times
    // and the typed subject. The half is saved as chosen.
    EXPECT_EQ(lastSavedList("saveschedule"),
        Json::array(
            {savedPeriod("2", "14:00", "14:40", "数学"), savedPeriod("2", "15:05", "15:45", "科学")}));
    saveScreenshot("timetable-day-editor.png");

    // Saturday: cleared and saved as "[]" for day "6".
    ASSERT_TRUE(driver.tapId("previous-day"));
    settle(driver, [&] { return !editor->isLoading(); });
    EXPECT_EQ(terminal.commands("getschedule").back().field("date"), "20261212");
    // No periods are served for this date, so a row is added first to give "清空" something to
    // remove. That row has no times; had it stayed, the save would be refused as it was above.
    ASSERT_TRUE(driver.tap("添加"));
    ASSERT_TRUE(driver.tap("清空"));
    EXPECT_TRUE(editor->dataArr().empty());
    ASSERT_TRUE(driver.tap("保存"));
    // 2, because the Sunday save is still in the terminal's list.
    waitForSaves("saveschedule", 2);
    EXPECT_EQ(terminal.commands("saveschedule").back().field("day"), "6");
    EXPECT_EQ(terminal.commands("saveschedule").back().field("msglist"), "[]");
}

TEST_F(TimetableEditorTest, TheRowBeingEditedShowsAboveTheKeyboard)
{
    Json six = Json::array();
    for (int i = 1; i <= 6; ++i) {
        // The hour is padded by hand: i = 2 gives "09" and i = 3 gives "10". The six periods run
        // from 08:00 to 13:40, the first four in the morning and the last two in the afternoon.
        const std::string hour = (7 + i < 10 ? "0" : "") + std::to_string(7 + i);
        six.push_back(period(i <= 4 ? 1 : 2, hour + ":00", hour + ":40", "课"));
    }
    serveDays({{"20261213", six}});
    auto editor = openDayEditor();
    ASSERT_EQ(editor->dataArr().size(), 6u);
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // The lower rows come first, being the ones the keys would cover. Row 0 is last, so the top
    // row is tried after the table has made room for the others and given it back.
    for (const char* id : {"subject-4", "subject-5", "subject-0"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(driver.tapId(id));
        driver.finishAnimations();
        auto field = driver.findById(id);
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->isFirstResponder());
        // This is the part of the field that can be seen, in the same coordinates as the
        // keyboard's frame. A height of 0 means it was scrolled out, and a lower edge beyond the
        // keyboard's top means the keys cover it.
        const auto shown = driver.visibleRect(*field);
        EXPECT_GT(shown.height(), 0) << "the field is out of sight";
        EXPECT_LE(shown.maxY(), keyboard.frame().y()) << "the field is edited under the keyboard";
        ASSERT_TRUE(keyboard.type("乐"));
        // Done: the keys go, and the room the table made for them with them.
        ASSERT_TRUE(keyboard.pressReturn());
        driver.finishAnimations();
        EXPECT_DOUBLE_EQ(editor->tableView()->contentInset().bottom, 0) << "the room for the keys stays";
    }
    // Typing adds to the served text, so "课" becomes "课乐" in the model and not just in the field.
    EXPECT_EQ(editor->dataArr()[5].subject_name, "课乐");
}

TEST_F(TimetableEditorTest, ATouchOutsideTheFieldsPutsTheKeyboardAwayAndKeepsTheSubject)
{
    serveDays({{"20261213", Json::array({period("1", "08:00", "08:40", "语文")})}});
    auto editor = openDayEditor();
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // The point is a function so that it is worked out at the moment of the touch, with the
    // keyboard up and the views where they then are.
    struct Place {
        const char* what;
        std::function<platform::Point()> point;
    };
    // The table below its rows (the tap-catcher) and the column header above them.
    // The keyboard covers the table's lower part.
    const std::vector<Place> places{
        {"below the rows",
            [&] {
                // Just under the one row, above the keyboard.
                const auto table = editor->tableView()->convertRectToView(editor->tableView()->bounds(), nullptr);
                return platform::Point(table.midX(), table.y() + QLNMoBanBianJiTableViewCell::kRowHeight + 20);
            }},
        {"the column header",
            [&] {
                const auto head = editor->headView()->convertRectToView(editor->headView()->bounds(), nullptr);
                return platform::Point(head.maxX() - 10, head.midY());
            }},
    };
    // The text grows through the loop, since both places use the same row: "语文课" after the first
    // touch and "语文课课" after the second. A touch that threw the edit away would show here.
    std::string typed = "语文";
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        ASSERT_TRUE(driver.tapId("subject-0"));
        driver.finishAnimations();
        ASSERT_TRUE(keyboard.isVisible());
        ASSERT_TRUE(keyboard.type("课"));
        typed += "课";
        driver.tapAt(place.point());
        driver.finishAnimations();
        EXPECT_FALSE(keyboard.isVisible()) << "the keyboard stays up";
        EXPECT_EQ(editor->dataArr()[0].subject_name, typed);
    }
}

TEST_F(TimetableEditorTest, ASaveThatFailsIsTold)
{
    serveDays({{"20261213", Json::array({period("1", "08:00", "08:40", "语文")})}});
    auto editor = openDayEditor();
    // `alert` is true where the terminal answered and refused, which the user must confirm; a
    // broken connection gives only a toast that goes by itself.
    struct Case {
        const char* name;
        testsupport::LoopbackReply reply;
        bool alert;
        std::string text;
    };
    // "result" comes as the number 0 and as the text "0", and both mean refused. The terminal's
    // "desc" is shown when there is one, else "保存失败".
    const Case cases[] = {
        {"refused",
            testsupport::LoopbackReply::json(Json{{"result", 0}, {"desc", "只有本班教师可以修改课程表"}}),
            true, "只有本班教师可以修改课程表"},
        {"refused without a reason", testsupport::LoopbackReply::json(Json{{"result", "0"}}), true,
            "保存失败"},
        {"transport", testsupport::LoopbackReply::closeConnection(), false, "通讯失败"},
    };
    // A running total, because waitForSaves() compares with all the saves since the test began and
    // not with those of one case.
    size_t saves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the handler again replaces that of the case before. It holds its own copy of the
        // reply.
        terminal.on("saveschedule", [reply = c.reply](const testsupport::ServiceCommand&) { return reply; });
        ASSERT_TRUE(driver.tap("保存"));
        waitForSaves("saveschedule", ++saves);
        if (c.alert) {
            ASSERT_NE(driver.topAlert(), nullptr);
            EXPECT_EQ(driver.topAlert()->message(), c.text);
            ASSERT_TRUE(driver.answerAlert("确定"));
        } else {
            EXPECT_TRUE(driver.showsOverlayText(c.text));
            dismissToast();
        }
        EXPECT_EQ(editor->dataArr().size(), 1u); // nothing typed is lost
    }
}

TEST_F(TimetableEditorTest, TheDayEditorSavesNothingWhileADayLoads)
{
    serveDays({{"20261213", Json::array({period("1", "08:00", "08:40", "语文")})}});
    auto editor = openDayEditor();
    // The silent reply is put in only after the first day has loaded. Set earlier, openDayEditor()
    // would wait for an answer that does not come.
    terminal.on("getschedule",
        [](const testsupport::ServiceCommand&) { return testsupport::LoopbackReply::silence(); });
    ASSERT_TRUE(driver.tapId("next-day"));
    ASSERT_TRUE(editor->isLoading());
    // Called on the editor itself, so the refusal tested is that of save() and does not depend on
    // whether the bar's button can be tapped.
    editor->save();
    EXPECT_TRUE(driver.showsOverlayText("正在加载,请稍候"));
    dismissToast();
    EXPECT_TRUE(terminal.commands("saveschedule").empty());
}

TEST_F(TimetableEditorTest, TheTemplateEditorSavesOnlyTheTemplateItLoaded)
{
    TableLessonMsg shown;
    shown.start_time = "08:00";
    shown.end_time = "08:40";
    shown.subject_name = "语文";
    terminal.on("getscheduletemplate",
        [](const testsupport::ServiceCommand&) { return testsupport::LoopbackReply::silence(); });
    std::vector<TableLessonMsg> opener{shown};
    auto editor = std::make_shared<QLNKeChengBianJiViewController>("101", opener);
    driver = show(editor);
    // Not settle(): the terminal stays silent, so waiting for isLoading() to drop would fail.
    driver.finishAnimations();
    // The opener's periods, copied and closed to edits, until the template comes.
    ASSERT_EQ(editor->dataArr().size(), 1u);
    EXPECT_FALSE(editor->tableView()->isUserInteractionEnabled());
    ASSERT_TRUE(driver.tap("添加"));
    // The button can be tapped but adds nothing while the template is missing, so no edit is made
    // that the arriving template would overwrite.
    EXPECT_EQ(editor->dataArr().size(), 1u);
    ASSERT_TRUE(driver.tap("保存"));
    EXPECT_TRUE(driver.showsOverlayText("模板尚未读取,请稍候再保存"));
    dismissToast();
    EXPECT_TRUE(terminal.commands("savescheduletemplate").empty());

    // A failed load is told; saving asks for the template again.
    terminal.on("getscheduletemplate",
        [](const testsupport::ServiceCommand&) { return testsupport::LoopbackReply::closeConnection(); });
    // Starts a new load while the silent one is still unanswered; this one ends with the closed
    // connection.
    editor->makeData();
    settle(driver, [&] { return !editor->isLoading(); });
    EXPECT_TRUE(driver.showsOverlayText("通讯失败"));
    dismissToast();
    EXPECT_FALSE(editor->templateLoaded());
    terminal.on("getscheduletemplate",
        Json{{"result", 1},
            {"msglist", Json::array({period(1, "07:50", "08:30"), period(2, "13:30", "14:10")})}});
    terminal.on("savescheduletemplate", Json{{"result", 1}, {"desc", "保存成功"}});
    // Earlier loads have already been counted, so the check below compares with this number: one
    // tap on save asks exactly once more.
    const size_t asked = terminal.commands("getscheduletemplate").size();
    ASSERT_TRUE(driver.tap("保存"));
    settle(driver, [&] { return editor->templateLoaded(); });
    // The refused save is not made up for when the template arrives. The user sees the toast and
    // has to save again, after seeing the periods that really came.
    EXPECT_TRUE(driver.showsOverlayText("模板尚未读取,请稍候再保存"));
    dismissToast();
    EXPECT_EQ(terminal.commands("getscheduletemplate").size(), asked + 1);
    EXPECT_TRUE(terminal.commands("savescheduletemplate").empty());
    EXPECT_EQ(opener.size(), 1u); // the opener's list is untouched

    // The terminal's two periods have taken the place of the opener's one; they are not added to
    // it.
    ASSERT_EQ(editor->dataArr().size(), 2u);
    ASSERT_TRUE(driver.tap("添加"));
    pickTime("start-2", 15, 0, *editor->customTimer());
    pickTime("end-2", 15, 40, *editor->customTimer());
    ASSERT_TRUE(driver.tapId("delete-0"));
    ASSERT_TRUE(driver.tap("保存"));
    settle(driver, [&] { return terminal.commands("savescheduletemplate").size() == 1; });
    // The text is compared as sent, so key order counts too, and a template period has no subject.
    // The added row keeps tag "1" although it starts at 15:00: the half is not worked out from the
    // time.
    EXPECT_EQ(terminal.commands("savescheduletemplate")[0].field("msglist"),
        R"([{"tag":"2","start_time":"13:30","end_time":"14:10"},{"tag":"1","start_time":"15:00","end_time":"15:40"}])");
    saveScreenshot("timetable-template-editor.png");
}

TEST_F(TimetableEditorTest, HostileRepliesLeaveTheEditorsStanding)
{
    const Json periods = Json::array({period("1", "08:00", "08:40", "语文")});
    testsupport::HostileReplySweep sweep;
    // Each command is registered with its good reply, so both the loads and the save take part in
    // the sweep.
    sweep.command(terminal, "getschedule", Json{{"result", 1}, {"desc", ""}, {"msglist", periods}});
    sweep.command(terminal, "getscheduletemplate", Json{{"result", 1}, {"desc", ""}, {"msglist", periods}});
    sweep.command(terminal, "saveschedule", Json{{"result", 1}, {"desc", "保存成功"}});
    // What a run saves or shows is not compared, since that depends on the reply. A run needs the
    // loads to end and the requests to settle.
    const size_t runs = sweep.run([&](const std::string&) {
        auto day = openDayEditor();
        day->save();
        ASSERT_TRUE(testsupport::settleRequests());
        auto form = std::make_shared<QLNKeChengBianJiViewController>("101", std::vector<TableLessonMsg>{});
        driver = show(form);
        // isLoading() has to drop after a bad reply as well; an editor that kept waiting would
        // fail here.
        settle(driver, [&] { return !form->isLoading(); });
    });
    // Guards against a sweep that ran nothing and so passed without testing.
    EXPECT_GT(runs, 10u);
}

} // namespace
