// The voice homework list against the fake terminal: what a teacher and a
// parent may do, row layout and heights, playing a voice on the stand-in sound
// output, opening comments with the unread counter, and a failed load.
#include "VoiceHomeworkScreenTest.h"

#include "clients/chat/PlayerManager.h"
#include "core/Global.h"
#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSink.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/LayoutCheck.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasure.h"
#include "support/MainLoopWait.h"
#include "voicehomework/VoiceHomeworkCommentViewController.h"
#include "voicehomework/VoiceHomeworkPublishViewController.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "voicehomework/VoicehomeworkViewController.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using platform::Rect;

namespace {

// Drives the homework list through real taps and holds while the fake terminal answers its
// requests. Tests queue replies on the terminal, then call open(), which shows a fresh screen and
// waits in settle() for the load to end; row() gives access to a cell and back() returns from a
// pushed screen. Replies, the unread counter and the sound output must be in place before open().
// The counter in Global and the values in UserDefaults live outside the screen, so they carry over
// from one screen object to the next within a test.
class VoiceHomeworkListTest : public VoiceHomeworkScreenTest {
protected:
    std::shared_ptr<VoicehomeworkViewController> screen;
    UiDriver driver;

    void open()
    {
        screen = std::make_shared<VoicehomeworkViewController>();
        driver = show(screen);
        driver.finishAnimations();
        settle();
    }

    // Loading ends on the main loop, so the loop is run until isLoading() is false; only then are
    // animations finished and rows laid out. A failed ASSERT here returns from this helper, not
    // from the calling test, which is why tests check row() for null themselves.
    void settle()
    {
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
        driver.finishAnimations();
        driver.layout();
    }

    // Gives null both when the table has no cell for the row and when the cell is of another type,
    // so callers assert on the result before using it.
    std::shared_ptr<VoiceHomeworkTableViewCell> row(int index)
    {
        return std::dynamic_pointer_cast<VoiceHomeworkTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(index, 0)));
    }

    // Presses at half the view's width, 20 points below its top, converted to window coordinates
    // because touches are delivered to the window. The clock moves 0.6 s between Began and Ended
    // so that the press counts as a hold and not as a tap.
    void longPress(const platform::View& view)
    {
        const Rect frame = view.bounds();
        const auto point = view.convertPointToView(platform::Point{frame.width() / 2, 20}, nullptr);
        driver.touch(platform::TouchPhase::Began, point);
        driver.advance(0.6);
        driver.touch(platform::TouchPhase::Ended, point);
    }

    // Settles after the pop as well, so that a load started by the list's return is over before
    // the test looks at rows again.
    void back()
    {
        navigation->popViewController(false);
        driver.finishAnimations();
        settle();
    }
};

// Runs the same list as type "1", who gets the write button and the delete panel, and as type "3",
// who gets neither. The delete reply is a refusal (result 0), and the list must be fetched again
// even so.
TEST_F(VoiceHomeworkListTest, TeachersWriteAndDeleteParentsOnlyRead)
{
    serveList(Json::array({homework("11", "背诵课文"), homework("12", "口算练习")}));
    terminal.on("delhomework", Json{{"result", 0}, {"desc", "作业不存在或已删除"}});
    struct Case {
        const char* type;
        bool teacher;
    };
    for (const Case& c : {Case{"1", true}, Case{"3", false}}) {
        SCOPED_TRACE(c.type);
        signInAs(c.type);
        // Forgets the commands recorded so far, so that the counts below belong to this case
        // alone.
        terminal.clear();
        open();
        ASSERT_NE(row(1), nullptr);
        EXPECT_EQ(driver.findById("writeHomework") != nullptr, c.teacher);
        longPress(*row(1));
        EXPECT_EQ(screen->deletePanel() != nullptr, c.teacher);
        EXPECT_EQ(driver.shows("确定删除该语音作业？"), c.teacher);
        if (!c.teacher)
            continue;
        // "取消" closes the panel and sends nothing; "确定" deletes the pressed homework.
        ASSERT_TRUE(driver.tap("取消"));
        EXPECT_EQ(screen->deletePanel(), nullptr);
        EXPECT_TRUE(screen->tableView()->isUserInteractionEnabled());
        longPress(*row(1));
        // open() has already loaded the list, so the reload after deleting can only be seen as
        // growth over this number, which has to be read before the tap.
        const size_t loads = terminal.commands("homeworklist").size();
        ASSERT_TRUE(driver.tap("确定"));
        ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("homeworklist").size() > loads; }));
        // One command in total covers both presses: the cancelled one sent nothing and the
        // confirmed one sent a single delete. Row 1 holds the second homework, hence id "12".
        ASSERT_EQ(terminal.commands("delhomework").size(), 1u);
        EXPECT_EQ(terminal.commands("delhomework")[0].field("msg_id"), "12");
        settle();
        // The write button opens publishing.
        ASSERT_TRUE(driver.tapId("writeHomework"));
        driver.finishAnimations();
        EXPECT_NE(driver.topScreenAs<VoiceHomeworkPublishViewController>(), nullptr);
        navigation->popViewController(false);
        driver.finishAnimations();
    }
}

// Dark pixels in the part of the window a view takes: the ink of its text.
int inkIn(platform::Window& window, const platform::View& view)
{
    const auto pixels = platform::ViewRenderer::renderWindowRegion(
        window, view.convertRectToView(view.bounds(), nullptr), 1);
    int ink = 0;
    // Alpha is ignored and the three channels are summed: a pixel is ink when the sum is below
    // 330. Grey 109 gives 327 and counts, grey 110 gives 330 and does not.
    for (const std::uint32_t v : pixels.argb)
        ink += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) < 3 * 110;
    return ink;
}

TEST_F(VoiceHomeworkListTest, ATappedRowKeepsItsTextReadable)
{
    serveList(Json::array({homework("1", "今天的作业:朗读课文三遍,家长签字。")}));
    open();
    auto cell = row(0);
    ASSERT_NE(cell, nullptr);
    const int before = inkIn(driver.window(), *cell->txtContent());
    // Guards the comparison below: with a blank or misplaced region both counts would be 0 and the
    // test would pass without seeing any text.
    ASSERT_GT(before, 40);
    ASSERT_TRUE(driver.tap(*cell->txtContent()));
    driver.finishAnimations();
    driver.layout();
    // The row shows no selection, so its text keeps its colour, tapped or not.
    EXPECT_EQ(inkIn(driver.window(), *cell->txtContent()), before);
    // The checker may report findings of several kinds; just those for which alwaysFails() holds
    // fail the test.
    for (const std::string& finding : platform::LayoutCheck::check(driver.window()))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
    saveScreenshot("voice-homework-row-tapped.png");
}

// Row 0 has text alone and row 1 adds a photo, a voice and receivers. The expected heights are
// built from text measured here with the same font and the 250-point width, so they follow the
// font metrics instead of fixed numbers.
TEST_F(VoiceHomeworkListTest, RowsCollapseWhatTheHomeworkLacks)
{
    const std::string text = "今天的作业:朗读课文三遍,家长签字。";
    const std::string receivers = "李小明,张小红,陈小刚";
    serveList(Json::array({homework("1", text), homework("2", text, terminal.http().url("/p.png"),
                                                    terminal.http().url("/v.spx"), receivers)}));
    open();
    const double textHeight = platform::TextMeasure::measure(text, platform::Font("HelveticaNeue", 14), 250).height;
    const double receiversHeight = platform::TextMeasure::measure(
        "接收者:" + receivers, platform::Font("HelveticaNeue", 12), 250).height;
    auto& table = *screen->tableView();
    // Text alone adds 72 points to the measured height. The full row below adds 312 points plus
    // the height of the receivers line.
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(0, 0)), textHeight + 32 + 30 + 10);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(1, 0)),
        textHeight + 32 + 200 + 30 + 30 + receiversHeight + 20);

    auto bare = row(0);
    ASSERT_NE(bare, nullptr);
    // A missing part gets an empty frame, so nothing of it is drawn or can be tapped, rather than
    // being left at its usual place.
    EXPECT_EQ(bare->photo()->frame(), Rect());
    EXPECT_EQ(bare->voiceButton()->frame(), Rect());
    EXPECT_EQ(bare->receivers()->frame(), Rect());
    auto full = row(1);
    ASSERT_NE(full, nullptr);
    // Parts under the text are placed from this offset: the photo covers y + 10 to y + 190, the
    // voice button y + 205 to y + 235, and the receivers start at y + 265.
    const double y = textHeight + 34;
    EXPECT_EQ(full->photo()->frame(), Rect(60, y + 10, 240, 180));
    EXPECT_EQ(full->voiceButton()->frame(), Rect(60, y + 205, 100, 30));
    EXPECT_EQ(full->receivers()->text(), "接收者:" + receivers);
    EXPECT_EQ(full->receivers()->frame().y(), y + 230 + 35);
    EXPECT_EQ(full->commentCount()->text(), "2");
    EXPECT_EQ(full->name()->text(), "王老师");
    // The comment count sits at the right edge with its button left of it.
    EXPECT_DOUBLE_EQ(full->commentCount()->frame().maxX(), 310);
    EXPECT_DOUBLE_EQ(full->commentButton()->frame().x(), full->commentCount()->frame().x() - 30);

    // A tap on the photo opens it in the browser.
    ASSERT_TRUE(driver.tap(*full->photo()));
    driver.finishAnimations();
    bool shown = false;
    // A copy, because the window root's children are appended to it: the browser is accepted
    // whether it was added to the list screen or to the root controller.
    auto children = screen->childViewControllers();
    const auto& rootChildren = driver.window().rootViewController()->childViewControllers();
    children.insert(children.end(), rootChildren.begin(), rootChildren.end());
    for (const auto& child : children)
        if (auto photos = std::dynamic_pointer_cast<VistaPhotoBrowser>(child)) {
            shown = true;
            ASSERT_EQ(photos->photos().size(), 1u);
            EXPECT_EQ(photos->photos()[0]->url, terminal.http().url("/p.png"));
        }
    EXPECT_TRUE(shown);
}

TEST_F(VoiceHomeworkListTest, AVoicePlaysStopsForAnotherAndReplaysFromANewFetch)
{
    const std::string first = serveVoice("/files/voice/a.spx");
    const std::string second = serveVoice("/files/voice/b.spx");
    serveList(Json::array({homework("1", "第一", "", first), homework("2", "第二", "", second)}));
    auto output = platform::MemoryAudioOutput::make();
    // A held output keeps its writers waiting, so a voice cannot reach its end while the test
    // looks at the playing state. It is installed before open() so that the screen plays into it
    // from the start.
    output->hold(true);
    platform::AudioHardware::setOutput(output);
    open();
    auto a = row(0);
    auto b = row(1);
    ASSERT_TRUE(a && b);

    ASSERT_TRUE(driver.tap(*a->voiceButton()));
    // A waiting writer shows that the voice was fetched and its sound has reached the output,
    // which happens some time after the tap.
    ASSERT_TRUE(MainLoopWait::until([&] { return output->waitingWriters() > 0; }));
    EXPECT_TRUE(a->isPressVoiceButton());
    EXPECT_TRUE(a->voiceButton()->imageView()->isAnimating());
    EXPECT_EQ(screen->voicePlayer()->playingId(), "1");
    // The waves move on the clock while it plays, a third of 0.7 s each.
    const auto shown = [](const VoiceHomeworkTableViewCell& cell) {
        return cell.voiceButton()->imageView()->currentImage()->name();
    };
    EXPECT_EQ(shown(*a), "chat_in_voice_playing_f1");
    // Each picture lasts about 0.233 s, so 0.3 s falls within the second one (0.233 to 0.467 s).
    platform::RunLoop::main().advance(0.3);
    EXPECT_EQ(shown(*a), "chat_in_voice_playing_f2");

    // Another row: the first stops, the second plays.
    ASSERT_TRUE(driver.tap(*b->voiceButton()));
    // Checked without waiting: the first row must lose its mark within the tap itself, while the
    // second gets its mark later, so that one is waited for. The third wave is the picture a row
    // rests on.
    EXPECT_FALSE(a->isPressVoiceButton());
    EXPECT_FALSE(a->voiceButton()->imageView()->isAnimating());
    EXPECT_EQ(shown(*a), "chat_in_voice_playing_f3");
    ASSERT_TRUE(MainLoopWait::until([&] { return b->isPressVoiceButton(); }));
    EXPECT_EQ(screen->voicePlayer()->playingId(), "2");

    // The playing row again: it stops and plays afresh from a new fetch.
    const size_t fetches = terminal.http().requests().size();
    ASSERT_TRUE(driver.tap(*b->voiceButton()));
    EXPECT_FALSE(b->isPressVoiceButton());
    ASSERT_TRUE(MainLoopWait::until([&] { return b->isPressVoiceButton(); }));
    EXPECT_EQ(terminal.http().requests().size(), fetches + 1);
    const size_t streams = output->streamCount();
    // At least three streams: the first row, the second row, and the second row's replay.
    EXPECT_GE(streams, 3u);

    // Played to its end: the mark goes.
    output->hold(false);
    ASSERT_TRUE(MainLoopWait::until([&] { return !b->isPressVoiceButton(); }));
    EXPECT_FALSE(b->voiceButton()->imageView()->isAnimating());
    EXPECT_FALSE(screen->voicePlayer()->playingId());
}

TEST_F(VoiceHomeworkListTest, OpeningCommentsLowersTheCounterOncePerHomework)
{
    serveList(Json::array({homework("21", "甲"), homework("22", "乙")}));
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    Global::shareInstance().voice_homework_count = "3";
    open();
    // Taps the row's comment button, checks that the comment screen received that row's homework,
    // and goes back. The cell is looked up anew each time, since the list may have rebuilt its
    // rows after the return. The ASSERTs leave only this lambda.
    auto openRow = [&](int index) {
        auto cell = row(index);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(driver.tap(*cell->commentButton()));
        driver.finishAnimations();
        auto comments = driver.topScreenAs<VoiceHomeworkCommentViewController>();
        ASSERT_NE(comments, nullptr);
        EXPECT_EQ(comments->msgId(), cell->entity().msgid);
        EXPECT_EQ(comments->entity().msgcontent, cell->entity().msgcontent);
        back();
    };
    struct Step {
        int row;
        const char* counter;
    };
    // A, A, B, A: each homework lowers the counter once.
    for (const Step step : {Step{0, "2"}, Step{0, "2"}, Step{1, "1"}, Step{0, "1"}}) {
        SCOPED_TRACE(step.row);
        openRow(step.row);
        EXPECT_EQ(Global::shareInstance().voice_homework_count, step.counter);
        // The new value is stored as well as held in memory, under a key that ends in 2001, the id
        // the publishing tests expect as the sender.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("voice_homework_count2001"), step.counter);
    }
}

TEST_F(VoiceHomeworkListTest, AFailedLoadKeepsTheRowsAndSaysSo)
{
    serveList(Json::array({homework("1", "甲")}));
    open();
    ASSERT_EQ(screen->records().size(), 1u);
    // Replaces the good reply with an HTTP 500 whose body is not JSON, so the second load fails
    // after the first has filled the rows.
    terminal.on("homeworklist", [](const auto&) { return testsupport::LoopbackReply::text("down", "text/html", 500); });
    screen->getDataList();
    settle();
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->message(), "获取数据失败");
    EXPECT_EQ(screen->records().size(), 1u);
    // The loading overlay must go on failure too, or it would stay over the rows that were kept.
    EXPECT_TRUE(driver.overlays().empty());
}

// Ids already counted are remembered beyond one screen object, and this test shows that the memory
// does not reach across users: "21" lowers the first counter from 2 to 1, and after the login name
// changes the same "21" lowers the new counter from 1 to 0.
TEST_F(VoiceHomeworkListTest, TheHomeworkCountedForOneUserLowersTheNextUsersCounterToo)
{
    serveList(Json::array({homework("21", "甲")}));
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    auto openFirstRow = [&] {
        open();
        auto cell = row(0);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(driver.tap(*cell->commentButton()));
        driver.finishAnimations();
        back();
    };
    Global::shareInstance().voice_homework_count = "2";
    openFirstRow();
    EXPECT_EQ(Global::shareInstance().voice_homework_count, "1");

    // Another user of the phone with their own unread homework, the same id.
    platform::UserDefaults::standard().setString("login_name", "teacher02");
    Global::shareInstance().voice_homework_count = "1";
    openFirstRow();
    EXPECT_EQ(Global::shareInstance().voice_homework_count, "0") << "counted as read by the last user";
}

} // namespace
