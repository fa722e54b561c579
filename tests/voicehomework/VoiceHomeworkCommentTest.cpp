// The comment screen against the fake terminal: the homework as first row,
// comments newest last, blank comments refused, a failed send keeping its text
// and text kept when the screen is left unsent.
#include "VoiceHomeworkScreenTest.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextView.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/UiMotion.h"
#include "voicehomework/VoiceCaodanTableViewCell.h"
#include "voicehomework/VoiceHomeworkCommentViewController.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <memory>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Runs the comment screen on a navigation stack with a fake terminal behind it, and reads results
// from the rows, the input bar, the alerts and the commands received. Replies are set before
// open(), which pushes a fresh screen and waits for its first load; type() and onSend() then act
// as the user, and settle() waits until loading and sending are over. Drafts outlive a screen, so
// several tests leave it and open it again, with or without a change of user. The comments built
// here put their id into the minutes of the time, so ids must be single digits.
Json homeworkComment(const std::string& id, const std::string& who, const std::string& text)
{
    return {{"commentid", id}, {"replyid", "3001"}, {"replyusername", who}, {"replycontent", text},
        {"replytime", "2026-12-13 09:0" + id + ":00"}, {"usertype", "3"}};
}

// Adds the comment screen to the shared screen fixture, which supplies the terminal, the
// navigation and the sign-in. The member screen points to the latest one opened, and the helpers
// below act on that one only.
class VoiceHomeworkCommentTest : public VoiceHomeworkScreenTest {
protected:
    std::shared_ptr<VoiceHomeworkCommentViewController> screen;
    std::shared_ptr<platform::ViewController> root;
    UiDriver driver;

    // May be called repeatedly in a test: the root is shown once, and each call pushes a new
    // controller over it. The entity and the message id are set before the push, because the load
    // that follows needs them.
    void open(const std::string& msgId = "31")
    {
        screen = std::make_shared<VoiceHomeworkCommentViewController>();
        screen->setEntity(HomeworkEntity::fromDict(homework(msgId, "朗读课文", "", "", "李小明")));
        screen->setMsgId(msgId);
        // Pushed over a list, as the program opens it, so that it can be left.
        if (!root) {
            root = std::make_shared<platform::ViewController>();
            driver = show(root);
        }
        navigation->pushViewController(screen, false);
        driver.finishAnimations();
        settle();
    }

    // Needs an open screen, and a reply for whatever is in flight. The layout comes last so that
    // frames read afterwards reflect the new rows and the finished animations. A failed wait ends
    // only this helper, not the test that called it.
    void settle()
    {
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->reloading() && !screen->isSending(); }));
        driver.finishAnimations();
        driver.layout();
    }

    // Starts at row 1 because row 0 is the homework. It asks the screen itself for each cell, so
    // rows scrolled out of sight are included, and returns them from top to bottom as name:text. A
    // row of another cell type is left out, which shows up as a short list.
    std::vector<std::string> shownComments()
    {
        std::vector<std::string> texts;
        auto& table = *screen->tableView();
        for (int row = 1; row < screen->numberOfRowsInSection(table, 0); ++row)
            if (auto cell = std::dynamic_pointer_cast<VoiceCaodanTableViewCell>(
                    screen->cellForRowAtIndexPath(table, platform::IndexPath::forRow(row, 0))))
                texts.push_back(cell->name()->text() + ":" + cell->textView()->text());
        return texts;
    }

    // Replaces the whole text of the bar and does not append, so a draft brought back by open() is
    // overwritten.
    void type(const std::string& text)
    {
        auto& field = *screen->inputView()->textView;
        field.becomeFirstResponder();
        field.setText(text);
    }
};

TEST_F(VoiceHomeworkCommentTest, TheHomeworkLeadsAndCommentsEndWithTheNewest)
{
    // The service lists the newest first.
    terminal.on("homework_replylist",
        Json{{"result", 1}, {"desc", ""},
            {"msglist", Json::array({homeworkComment("3", "丙", "第三条"), homeworkComment("2", "乙", "第二条"),
                            homeworkComment("1", "甲", "第一条")})}});
    open();
    ASSERT_EQ(terminal.commands("homework_replylist").size(), 1u);
    EXPECT_EQ(terminal.lastCommand().field("msg_id"), "31");
    EXPECT_EQ(terminal.lastCommand().field("reply_id"), "0");
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "25");
    // The reply listed 3, 2, 1 and the rows read 1, 2, 3, so the screen turns the service's order
    // round.
    EXPECT_EQ(shownComments(), (std::vector<std::string>{"甲:第一条", "乙:第二条", "丙:第三条"}));
    auto first = std::dynamic_pointer_cast<VoiceHomeworkTableViewCell>(
        screen->cellForRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->txtContent()->text(), "朗读课文");
    // The homework row reuses the cell of the homework list, whose comment button has no use on
    // the screen it leads to.
    EXPECT_TRUE(first->commentButton()->isHidden());

    // A failed reload keeps the rows, silently.
    terminal.on("homework_replylist", [](const auto&) { return LoopbackReply::text("down", "text/html", 500); });
    // The three rows must survive the HTTP 500. Emptying the list before the answer is known would
    // lose them.
    screen->startLoading();
    settle();
    EXPECT_EQ(shownComments().size(), 3u);
    EXPECT_TRUE(driver.alerts().empty());
}

// A comment is someone else's text of any length: its row shows, and is
// measured by, no more than the service keeps of a comment.
TEST_F(VoiceHomeworkCommentTest, ALongCommentIsCutWhereTheServiceKeepsNoMore)
{
    const std::string long_(100000, 'w');
    terminal.on("homework_replylist",
        Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({homeworkComment("1", "甲", long_)})}});
    open();
    const std::vector<std::string> shown = shownComments();
    ASSERT_EQ(shown.size(), 1u);
    // Takes off the name and the colon that shownComments() puts in front, leaving the text as the
    // row shows it.
    const std::string text = shown[0].substr(shown[0].find(':') + 1);
    // Each w is one unit and one byte. If n units are kept, the last being the ellipsis, the text
    // has n - 1 letters and 3 more bytes, which makes n + 2.
    EXPECT_LE(text.size(), ShownText::kLongestKept + 2); // the ellipsis takes three bytes for its one unit
    // The lower bound rules out a row that meets the limit by showing next to nothing.
    EXPECT_GT(text.size(), ShownText::kLongestKept / 2);
    EXPECT_EQ(text.substr(text.size() - 3), ShownText::kEllipsis);
}

// Every comment row draws its text whole within itself at the longest the
// service takes (2,000 characters): the text view as high as it draws its
// lines, the row as high as the text view.
TEST_F(VoiceHomeworkCommentTest, EveryRowDrawsItsLongestTextWithinItself)
{
    // Adds whole pieces while the result still fits, counted in UTF-16 units. With a limit of
    // 2,000, the five units of 朗读得很好 go in 400 times, and 一 with its line break 1,000 times, which
    // gives far more lines for the same length.
    const auto atLongest = [](const std::string& piece) {
        std::string out;
        while (platform::Utf16::length(out + piece) <= ShownText::kLongestKept)
            out += piece;
        return out;
    };
    // The four texts wrap differently: Chinese without spaces, English words, emoji codes drawn
    // among text, and a line break after each character.
    const std::vector<std::string> texts
        = {atLongest("朗读得很好"), atLongest("well read "), atLongest("[微笑]好"), atLongest("一\n")};
    Json list = Json::array();
    // The list is built backwards to match the newest-first order of the service. The first entry
    // gets id 4 and texts[3], the last id 1 and texts[0], so after the screen reverses them row 1
    // shows texts[0].
    for (size_t i = 0; i < texts.size(); ++i)
        list.push_back(homeworkComment(std::to_string(texts.size() - i), "甲", texts[texts.size() - 1 - i]));
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", list}});
    open();
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(texts.size()) + 1);
    for (int row = 1; row <= static_cast<int>(texts.size()); ++row) {
        const auto path = platform::IndexPath::forRow(row, 0);
        // These rows can be taller than the page, so each is scrolled to the top and laid out
        // before it is measured. The cell then comes from the table, with its real frame, and not
        // from the screen as in shownComments().
        table.scrollToRowAtIndexPath(path, platform::TableViewScrollPosition::Top, false);
        driver.layout();
        auto cell = std::dynamic_pointer_cast<VoiceCaodanTableViewCell>(table.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        auto& text = *cell->textView();
        SCOPED_TRACE(text.text().substr(0, 12));
        EXPECT_EQ(text.text(), texts[static_cast<size_t>(row - 1)]);
        const auto& lines = text.lines();
        ASSERT_FALSE(lines.empty());
        // The last line must end where the analysed text ends. That text is used because the line
        // ranges refer to it and not to the raw text with its emoji codes.
        EXPECT_EQ(lines.back().range.location + lines.back().range.length,
            platform::Utf16::length(text.textAnalyzed()))
            << "every line drawn";
        // Two nested limits: the lines must fit the text view, and the text view must fit the row
        // height the table holds. A height measured by other rules than the drawing would break
        // one of them.
        EXPECT_LE(text.contentHeight(), text.bounds().height()) << "the lines within the text view";
        EXPECT_LE(text.frame().maxY(), table.rectForRowAtIndexPath(path).height()) << "the text view within the row";
    }
}

TEST_F(VoiceHomeworkCommentTest, BlankCommentsAreRefusedAndALineBreakIsSent)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    terminal.on("homework_replymsg", Json{{"result", 1}, {"desc", "评论成功"}});
    open();
    // Empty text and spaces alone bring up the alert, and the bar keeps what was typed. The alert
    // has to be answered in each round, or the next one would find the old alert still on top.
    for (const std::string blank : {"", "   "}) {
        SCOPED_TRACE("[" + blank + "]");
        type(blank);
        screen->inputView()->onSend();
        ASSERT_NE(driver.topAlert(), nullptr);
        EXPECT_EQ(driver.topAlert()->title(), "error");
        EXPECT_EQ(driver.topAlert()->message(), "发送内容不能为空");
        driver.answerAlert("OK");
        EXPECT_EQ(screen->inputView()->textView->text(), blank);
    }
    EXPECT_TRUE(terminal.commands("homework_replymsg").empty());
    // A line break alone is not blank under this rule: it goes out as it is, although spaces are
    // refused.
    type("\n");
    screen->inputView()->onSend();
    settle();
    ASSERT_EQ(terminal.commands("homework_replymsg").size(), 1u);
    EXPECT_EQ(terminal.commands("homework_replymsg")[0].field("send_content"), "\n");
}

TEST_F(VoiceHomeworkCommentTest, AFailedSendKeepsTheTextAndASentOneReloads)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    // Names one way a send can fail, together with the reply that causes it.
    struct Case {
        const char* name;
        LoopbackReply reply;
    };
    // An HTTP failure and a refusal with result 0 are treated alike: the same overlay appears and
    // the text stays in the bar. The screen is left at the end of each round with its text unsent,
    // which is what the next open() brings back.
    for (const Case& c : {Case{"transport", LoopbackReply::text("down", "text/html", 500)},
             Case{"refused", LoopbackReply::json({{"result", 0}, {"desc", "作业已删除"}})}}) {
        SCOPED_TRACE(c.name);
        terminal.on("homework_replymsg", [reply = c.reply](const auto&) { return reply; });
        open();
        type("读得很好[微笑]");
        screen->inputView()->onSend();
        settle();
        EXPECT_TRUE(driver.showsOverlayText("发送失败"));
        EXPECT_EQ(screen->inputView()->textView->text(), "读得很好[微笑]");
        navigation->popViewController(false);
        driver.finishAnimations();
    }

    terminal.on("homework_replymsg", Json{{"result", 1}, {"desc", "评论成功"}});
    open();
    // The unsent text came back with the homework.
    EXPECT_EQ(screen->inputView()->textView->text(), "读得很好[微笑]");
    // Counted after open(), so that the difference checked later is exactly the one reload that a
    // successful send starts.
    const size_t loads = terminal.commands("homework_replylist").size();
    terminal.on("homework_replylist",
        Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array({homeworkComment("1", "王老师", "读得很好[微笑]")})}});
    screen->inputView()->onSend();
    // The sent text is a prefix of what now stands in the bar. Taking 读得很好[微笑] off the front
    // leaves ，再接再厉, so success must remove the sent part and not clear the field.
    screen->inputView()->textView->setText("读得很好[微笑]，再接再厉"); // typed on while it went
    settle();
    EXPECT_TRUE(driver.showsOverlayText("发送成功"));
    // The sent comment is a row, and the list reaches down to it.
    EXPECT_EQ(shownComments(), (std::vector<std::string>{"王老师:读得很好[微笑]"}));
    auto& table = *screen->tableView();
    // Adds up the heights of the homework row and the one comment row. The content must be at
    // least that high, or the new row could not be scrolled into view.
    double rows = 0;
    for (int row = 0; row < 2; ++row)
        rows += screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(row, 0));
    EXPECT_GE(table.contentSize().height, rows);
    EXPECT_LE(table.frame().maxY(), screen->inputView()->frame().y());
    EXPECT_EQ(screen->inputView()->textView->text(), "，再接再厉") << "only the sent comment leaves the bar";
    // Emptied by hand, since the remaining text would otherwise be kept as a draft when the screen
    // is left and spoil the last check.
    screen->inputView()->textView->setText("");
    EXPECT_EQ(terminal.commands("homework_replylist").size(), loads + 1);
    EXPECT_EQ(terminal.commands("homework_replymsg").back().field("user_id"), "2001");

    // Nothing left to bring back.
    navigation->popViewController(false);
    driver.finishAnimations();
    open();
    EXPECT_EQ(screen->inputView()->textView->text(), "");
}

// The new comment is added below rows that already overfill the page, so the screen has to scroll
// down after the reload for it to be seen.
TEST_F(VoiceHomeworkCommentTest, ASentCommentIsShownAtTheEndOfAListLongerThanThePage)
{
    // Counts down from count to 1, so list(9) is list(8) with one newer comment in front.
    auto list = [](int count) {
        Json comments = Json::array();
        for (int i = count; i >= 1; --i) // the newest first, as the service lists them
            comments.push_back(homeworkComment(std::to_string(i), "家长" + std::to_string(i),
                "第" + std::to_string(i) + "条评论：孩子今天读得很认真，发音也比上周清楚多了"));
        return Json{{"result", 1}, {"desc", ""}, {"msglist", comments}};
    };
    terminal.on("homework_replylist", list(8));
    terminal.on("homework_replymsg", Json{{"result", 1}, {"desc", "评论成功"}});
    open();
    // Set after open() and before sending: the first load sees eight comments and the reload after
    // the send sees nine.
    terminal.on("homework_replylist", list(9));
    type("第9条评论：孩子今天读得很认真，发音也比上周清楚多了");
    screen->inputView()->onSend();
    settle();
    auto& table = *screen->tableView();
    const auto newest = platform::IndexPath::forRow(9, 0);
    // Nine comments and the homework make 10 rows, which puts the newest at index 9.
    ASSERT_EQ(screen->numberOfRowsInSection(table, 0), 10);
    driver.finishAnimations();
    driver.layout();
    const platform::Rect row = table.rectForRowAtIndexPath(newest);
    const double top = table.contentOffset().y;
    // The row must lie between the top of the visible part and its bottom less the inset. The half
    // point allows for rounding in the layout.
    EXPECT_GE(row.y(), top);
    EXPECT_LE(row.maxY(), top + table.bounds().height() - table.contentInset().bottom + 0.5)
        << "the newest comment is on the page";
}

TEST_F(VoiceHomeworkCommentTest, TheEmojiKeyboardTypesAndDeletesCodes)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    open();
    // Choosing the faces puts the face board in the text view's inputView, the place where a view
    // names what is shown instead of the keyboard.
    screen->messageInputViewChangeType(*screen->inputView(), MessageInputView::kInputFaces);
    EXPECT_EQ(screen->inputView()->textView->inputView(), screen->faceBoard());
    screen->didSelectedEmonji(*screen->faceBoard(), "[微笑]");
    screen->didSelectedEmonji(*screen->faceBoard(), "[大哭]");
    EXPECT_EQ(screen->inputView()->textView->text(), "[微笑][大哭]");
    // One backspace removes the whole code [大哭], four characters in the text, since to the user it
    // is a single picture.
    screen->faceBoardDidTapBackSpace(*screen->faceBoard());
    EXPECT_EQ(screen->inputView()->textView->text(), "[微笑]");
    screen->messageInputViewChangeType(*screen->inputView(), MessageInputView::kInputKeyboard);
    // A null inputView brings the ordinary keyboard back, and the bar must then sit well above the
    // lower edge of the screen.
    EXPECT_EQ(screen->inputView()->textView->inputView(), nullptr);
    // The bar rides on the keyboard.
    driver.finishAnimations();
    EXPECT_LT(screen->inputView()->frame().maxY(), screen->view()->bounds().height() - 100);
}

TEST_F(VoiceHomeworkCommentTest, TheBarGrowsWithItsTextUpToALimit)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    terminal.on("homework_replymsg", Json{{"result", 1}, {"desc", "评论成功"}});
    open();
    auto& bar = *screen->inputView();
    const double bottom = bar.frame().maxY();
    EXPECT_DOUBLE_EQ(bar.frame().height(), VoiceHomeworkCommentViewController::kInputHeight);
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    bar.textView->becomeFirstResponder();
    driver.finishAnimations();
    // The bar's lower edge once the keyboard is up. It serves as the fixed line against which the
    // growth is checked.
    const double onKeyboard = bar.frame().maxY();
    EXPECT_LT(onKeyboard, bottom);
    keyboard.paste("第一行\n第二行");
    driver.finishAnimations();
    const double twoLines = bar.frame().height();
    EXPECT_GT(twoLines, VoiceHomeworkCommentViewController::kInputHeight);
    EXPECT_DOUBLE_EQ(bar.frame().maxY(), onKeyboard); // it grows upwards
    // The table gives way as the bar grows: its lower edge stays on the bar's upper edge, so no
    // row is hidden behind the bar.
    EXPECT_DOUBLE_EQ(screen->tableView()->frame().maxY(), bar.frame().y());
    keyboard.paste("\n三\n四\n五\n六\n七\n八");
    driver.finishAnimations();
    // The bar may exceed its resting height only by what the text gains, which is kTextMaxHeight
    // less the height of a single line. Eight lines would need more, so the text has to scroll
    // inside the field from there on.
    EXPECT_LE(bar.frame().height(), VoiceHomeworkCommentViewController::kInputHeight
            + VoiceHomeworkCommentViewController::kTextMaxHeight - screen->textBaseHeight());
    EXPECT_GT(bar.frame().height(), twoLines);
    // Sent: one line again.
    bar.onSend();
    // Success clears the text through code and not through typing, and the height must follow that
    // change too.
    settle();
    EXPECT_DOUBLE_EQ(bar.frame().height(), VoiceHomeworkCommentViewController::kInputHeight);
}

TEST_F(VoiceHomeworkCommentTest, ReadToItsEndWithTheKeyboardUpTheListLeavesNoBlankBelowWhenItGoesDown)
{
    Json comments = Json::array();
    for (int i = 1; i <= 9; ++i)
        comments.push_back(homeworkComment(std::to_string(i), "家长" + std::to_string(i), "读得很好"));
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", comments}});
    open();
    auto& table = *screen->tableView();
    auto& bar = *screen->inputView();
    bar.textView->becomeFirstResponder();
    driver.finishAnimations();
    ASSERT_GT(table.maximumContentOffset().y, 0);
    // Dragging up by the full content height is more than enough to reach the end, whatever the
    // rows measure.
    UiMotion(driver).drag(table, 0, -table.contentSize().height);
    driver.finishAnimations();
    const double shortEnd = table.contentOffset().y;
    ASSERT_GT(shortEnd, 0);

    // With the keyboard gone the table grows and its largest offset shrinks. Leaving insets aside,
    // a content of 900 in a table of 300 ends at offset 600, but in a table of 500 at 400; an
    // offset left at 600 would show 200 of blank.
    ASSERT_TRUE(bar.textView->resignFirstResponder());
    driver.finishAnimations();
    EXPECT_DOUBLE_EQ(table.frame().maxY(), bar.frame().y());
    EXPECT_LE(table.contentOffset().y, table.maximumContentOffset().y) << "the last row ends at the bar";
}

TEST_F(VoiceHomeworkCommentTest, AnUnsentCommentIsNotShownToTheNextUser)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    open();
    // The text is never sent, so leaving the screen is what stores it as a draft.
    type("只给我自己看的草稿");
    navigation->popViewController(false);
    driver.finishAnimations();

    // Another user signs in on the phone and opens the same homework.
    signInAs("2");
    open();
    EXPECT_EQ(screen->inputView()->textView->text(), "") << "the last user's draft showed";
    navigation->popViewController(false);
    driver.finishAnimations();

    // The one who typed it finds it no more either: it went with the switch.
    signInAs("1");
    open();
    EXPECT_EQ(screen->inputView()->textView->text(), "");
}

TEST_F(VoiceHomeworkCommentTest, ACommentSentWhileItsScreenWasLeftDoesNotComeBackAsADraft)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    terminal.on("homework_replymsg", Json{{"result", 1}, {"desc", "评论成功"}});
    open();
    type("读得很好");
    screen->inputView()->onSend();
    // The screen is left while the send may still be under way, when its text still looks unsent.
    // The success that follows has to remove the draft as well as the text in the bar.
    navigation->popViewController(false);
    // The test lets go of its own reference, so it does not keep the screen alive for the answer.
    screen.reset();
    testsupport::settleRequests();
    driver.runPending();
    // Shows that leaving neither cancelled the send nor repeated it, which makes the empty bar
    // below the right outcome.
    ASSERT_EQ(terminal.commands("homework_replymsg").size(), 1u);
    open();
    EXPECT_EQ(screen->inputView()->textView->text(), "") << "the sent comment came back to be sent again";
}

TEST_F(VoiceHomeworkCommentTest, ACommentAnsweredAfterAnotherUserSignedInLeavesTheirDraft)
{
    terminal.on("homework_replylist", Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    auto letReplyGo = std::make_shared<std::promise<void>>();
    // The future is shared because the handler is stored as a copyable function and a plain future
    // cannot be copied. The wait has a time limit, so a test that stops early does not hold the
    // server for good.
    terminal.on("homework_replymsg", [gate = letReplyGo->get_future().share()](const testsupport::ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return LoopbackReply::json(Json{{"result", 1}, {"desc", "评论成功"}});
    });
    open();
    type("读得很好");
    screen->inputView()->onSend();
    // The user may change only after the command has reached the terminal, so that it was
    // certainly sent for the first user.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("homework_replymsg").size() == 1; }));
    // Keeps the first controller within reach after screen is pointed at the second, because the
    // end of its sending is waited for below.
    const auto sending = screen;

    // Another user signs in meanwhile and leaves a draft on the same homework
    // (its comments wait behind the held answer).
    signInAs("2");
    // Built by hand and not with open(), which would wait for the comments to load, and they
    // cannot arrive until the held answer is released.
    screen = std::make_shared<VoiceHomeworkCommentViewController>();
    screen->setEntity(HomeworkEntity::fromDict(homework("31", "朗读课文", "", "", "李小明")));
    screen->setMsgId("31");
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    type("我的草稿");
    navigation->popViewController(false);
    driver.finishAnimations();

    // Only now does the first user's answer arrive, after the second user's draft on the same
    // homework has been stored.
    letReplyGo->set_value();
    ASSERT_TRUE(MainLoopWait::until([&] { return !sending->isSending() && !screen->reloading(); }));
    driver.runPending();
    // A draft removed by message id alone would be lost here, since both users wrote on homework
    // 31. The answer may clear only what its own user had sent.
    open();
    EXPECT_EQ(screen->inputView()->textView->text(), "我的草稿") << "the first user's answer took the next one's draft";
}

} // namespace
