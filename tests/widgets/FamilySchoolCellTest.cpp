// The self-laying-out row bodies: the frames after each property change, and
// the comment report of the family-school body against the fake terminal.
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "widgets/ClassChangeCell.h"
#include "widgets/FamilySchoolCell.h"

#include "core/LoginerUtil.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Plays the delegate's part for the cell. It hands out whatever `content` holds when it is asked,
// so a test changes the next report by changing that string, and it keeps the asked tags and the
// results in order of arrival.
struct CommentOwner : FamilySchoolCellDelegate {
    std::string content = "photoComment:88";
    std::vector<int> askedTags;
    std::vector<bool> results;
    std::string OnCommentId(int tag) override
    {
        askedTags.push_back(tag);
        return content;
    }
    void OnReportRet(bool ok) override { results.push_back(ok); }
};

// The tests share one owner across several cells, so its two lists grow through a whole test and
// are never cleared: an expected count is a running total, not the number for one cell.
class FamilySchoolCellTest : public ScreenTest {
protected:
    std::shared_ptr<CommentOwner> owner = std::make_shared<CommentOwner>();

    // Makes an unattached cell, ready to report. The tag 4 is what the owner later finds in
    // `askedTags`, which shows that the cell identifies itself by its own tag.
    std::shared_ptr<FamilySchoolCell> body()
    {
        auto cell = std::make_shared<FamilySchoolCell>(Rect());
        cell->setTag(4);
        cell->setM_delegate(owner);
        return cell;
    }
    // Runs the main loop until exactly `count` results have come in. The comparison is for
    // equality, so a surplus result that has already arrived makes the wait fail instead of
    // passing unnoticed.
    bool reported(size_t count)
    {
        return MainLoopWait::until([&] { return owner->results.size() == count; });
    }
};

TEST_F(FamilySchoolCellTest, TheBodyLaysItselfOutAfterEachProperty)
{
    // Only the origin given here lasts. The zero width and height are replaced by the first
    // property set, while y stays 30.
    auto cell = std::make_shared<FamilySchoolCell>(Rect(0, 30, 0, 0));
    EXPECT_EQ(cell->titleLabel()->frame(), Rect());
    EXPECT_EQ(cell->reportBtn()->frame(), Rect()); // no "举报" before any property

    cell->setTitleText("张老师");
    EXPECT_EQ(cell->titleLabel()->frame(), Rect(15, 10, 180, 20));
    // With no text the height is 20 + 0 + 15 = 35, the same sum that is used further down with a
    // real text height.
    EXPECT_EQ(cell->frame(), Rect(0, 30, 320, 35));

    cell->setTimeText("2016-06-17 08:30");
    const Rect time = cell->timeLabel()->frame();
    // Right-aligned: the label ends 10 points before the 320-point edge, whatever its width. A
    // longer time therefore moves x and leaves maxX alone.
    EXPECT_EQ(time.maxX(), 310);
    EXPECT_EQ(time.y(), 15);
    cell->setTimeText("昨天 2016-06-16 21:05:33");
    EXPECT_EQ(cell->timeLabel()->frame().maxX(), 310);
    EXPECT_LT(cell->timeLabel()->frame().x(), time.x()); // grows to the left

    cell->setContentText("孩子今天在学校表现很好，值得表扬。");
    const double textHeight = cell->textLabel()->frame().height();
    EXPECT_GT(textHeight, 0);
    EXPECT_EQ(cell->textLabel()->frame().y(), 30);
    // The text starts at 30, below the title, so this sum leaves 5 points under its last line.
    EXPECT_EQ(cell->frame().height(), 20 + textHeight + 15);
    EXPECT_EQ(cell->backgroudImageView()->frame(), Rect(0, 35 + textHeight, 320, 1));
    // The button's lower edge is 30 + textHeight - 15 + 20 = textHeight + 35, level with the row's
    // bottom. It has to be placed again whenever the text height changes.
    EXPECT_EQ(cell->reportBtn()->frame(), Rect(282, 30 + textHeight - 15, 30, 20));

    cell->setThumbnailImage(nullptr); // no thumbnail view is made for nothing
    EXPECT_EQ(cell->thumbnailImageView(), nullptr);
    EXPECT_EQ(cell->frame().height(), 35 + textHeight);
    cell->setThumbnailImage(std::make_shared<ImageView>(Image::named("pic_default.png")));
    ASSERT_NE(cell->thumbnailImageView(), nullptr);
    // Below the text, which it does not cover; the row ends 5 points under it.
    EXPECT_EQ(cell->thumbnailImageView()->frame(), Rect(60, 30 + textHeight + 10, 60, 60));
    EXPECT_EQ(cell->frame().height(), 30 + textHeight + 10 + 60 + 5);
    EXPECT_EQ(cell->backgroudImageView()->frame().y(), cell->frame().height()) << "the line lies under the picture";

    // A text set before the title starts at 10 and stays there.
    auto early = std::make_shared<FamilySchoolCell>(Rect());
    early->setContentText("先有内容");
    EXPECT_EQ(early->textLabel()->frame().y(), 10);
    // The order of the setters matters: text goes to y 30 only if the title is already there. A
    // caller who wants the text under the title has to set the title first, since setting it later
    // moves nothing.
    early->setTitleText("后有标题");
    EXPECT_EQ(early->textLabel()->frame().y(), 10);
}

TEST_F(FamilySchoolCellTest, TheClassSwitchBodyHasItsOwnMeasures)
{
    auto cell = std::make_shared<ClassChangeCell>(Rect());
    cell->setContentText("三年级2班");
    // The label is 2 points taller than `line`. From the row height of line + 38, the 13 points
    // above the label and its line + 2 leave 23 points below it.
    const double line = cell->textLabel()->frame().height() - 2;
    EXPECT_EQ(cell->textLabel()->frame().y(), 13);
    EXPECT_EQ(cell->frame(), Rect(0, 0, 320, line + 38));

    cell->setContentText("实验小学三年级二班（科技创新实验班）与四年级一班联合课堂");
    // The width limit of 240 is what forces the wrap. The same cell is used again, so this also
    // shows that a second text replaces the first layout.
    EXPECT_LE(cell->textLabel()->frame().width(), 240);
    EXPECT_GT(cell->frame().height(), line + 38); // wraps and grows

    EXPECT_TRUE(ClassChangeCell::addHttpArr("没有网址的文字 ftp:/x").empty());
    // Addresses come back in text order with path and query kept, and each stops at the space that
    // follows it.
    EXPECT_EQ(ClassChangeCell::addHttpArr("看 http://a.cn/x?y=1 和 https://b.com/p 吧"),
        (std::vector<std::string>{"http://a.cn/x?y=1", "https://b.com/p"}));
}

TEST_F(FamilySchoolCellTest, AReportIsAcceptedOnlyForResultOne)
{
    LoginerUtil::setSecret("accessToken", "tok-7");
    // The terminal is told the same token that was just stored for the app, so both have to be
    // changed together.
    terminal.expectToken("tok-7");
    struct Case {
        const char* name;
        LoopbackReply reply;
        bool accepted;
    };
    // The result counts as accepted as the text "1" or the number 1. A missing field, an HTTP
    // error and unreadable JSON still reach the owner as false; if they were swallowed, the wait
    // in the loop would fail.
    const Case cases[] = {
        {"text 1", LoopbackReply::json({{"result", "1"}, {"desc", "举报成功"}}), true},
        {"number 1", LoopbackReply::json({{"result", 1}}), true},
        {"text 0", LoopbackReply::json({{"result", "0"}, {"desc", "举报失败"}}), false},
        {"other", LoopbackReply::json({{"result", "2"}}), false},
        {"missing", LoopbackReply::json({{"desc", "?"}}), false},
        {"http 500", LoopbackReply::text("error", "text/html", 500), false},
        {"cut json", LoopbackReply::text("{\"result\": \"1", "application/json"), false},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered again on each turn, so the answer is the current case's. The reply is copied
        // into the handler and does not depend on the loop variable.
        terminal.on("feedback", [reply = c.reply](const ServiceCommand&) { return reply; });
        // A new cell for each case keeps the state of one report from influencing the next.
        auto cell = body();
        cell->reportBtnClicked();
        // Stops the test if no result came, because `back()` on an empty list would be undefined.
        ASSERT_TRUE(reported(++count));
        EXPECT_EQ(owner->results.back(), c.accepted);
        EXPECT_EQ(terminal.lastCommand().field("content"), "photoComment:88");
        EXPECT_TRUE(terminal.lastCommand().envelopeOk());
    }
    // One question for each report: after seven cases the list has to be seven times 4.
    EXPECT_EQ(owner->askedTags, std::vector<int>(count, 4));
}

TEST_F(FamilySchoolCellTest, NoReportWithoutContentAndOneAtATime)
{
    // An accepting answer is in place from the start, so the empty command list below is the
    // cell's doing and not the terminal's.
    terminal.on("feedback", Json{{"result", "1"}});
    auto holder = std::make_shared<ViewController>();
    UiDriver driver = show(holder);
    auto cell = body();
    // Two ways of having nothing to report: an owner that returns an empty string, then no owner
    // at all.
    owner->content = "";
    cell->reportBtnClicked();
    cell->setM_delegate({});
    cell->reportBtnClicked();
    // Lets queued work run first, since a command still waiting to be sent would otherwise escape
    // the check.
    driver.runPending();
    EXPECT_TRUE(terminal.commands("feedback").empty());

    // A tap on "举报" sends once, however often it is tapped meanwhile.
    owner->content = "weiboComment:5";
    cell->setM_delegate(owner);
    // Needed before the tap: until a property is set the report button has an empty frame and
    // cannot be hit. The row below also takes its height from the cell after this.
    cell->setContentText("评论");
    auto row = std::make_shared<TableViewCell>();
    row->setFrame(Rect(0, 100, 320, cell->frame().height())); // below the navigation bar
    row->contentView()->addSubview(cell);
    holder->view()->addSubview(row);
    driver.layout();
    ASSERT_TRUE(driver.tap("举报"));
    // The tap itself succeeds, because the button is still there to be hit, but it adds no command
    // while the first answer is outstanding.
    ASSERT_TRUE(driver.tap("举报"));
    ASSERT_TRUE(reported(1));
    EXPECT_TRUE(owner->results.back());
    EXPECT_EQ(terminal.commands("feedback").size(), 1u);

    // The body may go before the answer: the owner still hears it.
    cell->reportBtnClicked();
    cell->removeFromSuperview();
    // Together with the removal above, this drops the row's and the test's references while the
    // second report is under way. The count still has to reach 2, so the answer must not depend on
    // the cell being alive.
    cell.reset();
    ASSERT_TRUE(reported(2));
}

} // namespace
