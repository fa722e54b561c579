// Interaction-room chat rows: bubble geometry by side, the time row, taps and
// the copy menu with its focused bubble.
#include "support/UiDriver.h"

#include "widgets/ChartCell.h"
#include "widgets/ChartCellFrame.h"
#include "widgets/TimeCell.h"

#include "platform/foundation/DateFormat.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

// Takes the same path as a server message: the dictionary becomes a `ChartMessage`, and setting
// that computes all the rectangles. The type may be a number or text; the tests use both 2 and
// "2".
ChartCellFrame chartFrameFor(const Json& dict)
{
    ChartCellFrame frame;
    frame.setChartMessage(ChartMessage::fromDict(dict));
    return frame;
}

TEST(ChartCellFrame, OwnBubblesLieLeftOfTheirAvatarAtTheRight)
{
    const ChartCellFrame own = chartFrameFor({{"type", "2"}, {"content", "好的"}, {"icon", "avatar_0.png"}});
    // Measured with the code's own function, so the expected rectangles hold whatever font the
    // machine has.
    const Size text = ChartCellFrame::textSize("好的");
    EXPECT_EQ(own.iconRect(), Rect(275, 5, 40, 40));
    EXPECT_NEAR(own.chartViewRect().x(), 230 - text.width, 1e-9);
    // An own bubble grows to the left. It starts at 230 less the text's width and is 35 wider than
    // the text, so its right edge stays at 265, which leaves 10 before the avatar at 275.
    EXPECT_EQ(own.chartViewRect().y(), 5);
    EXPECT_EQ(own.chartViewRect().size, (Size{text.width + 35, text.height + 30}));
    EXPECT_NEAR(own.chartViewRect().maxX(), 265, 1e-9);
    // The row ends 5 below whichever reaches lower, the avatar at 45 or the bubble at its top of 5
    // plus the text and 30. With an empty text the avatar decides, and 45 + 5 gives 50.
    EXPECT_DOUBLE_EQ(own.cellHeight(), std::max(45.0, text.height + 35) + 5);
    // Below the avatar's height the row keeps the avatar's.
    EXPECT_EQ(chartFrameFor({{"type", 2}, {"content", ""}}).cellHeight(), 50);

    const ChartCellFrame other = chartFrameFor({{"type", 1}, {"content", "好的"}});
    EXPECT_EQ(other.iconRect(), Rect(5, 5, 40, 40));
    // On the other side the left edge is fixed at 50, which is 5 after the avatar, and the bubble
    // grows to the right.
    EXPECT_EQ(other.chartViewRect(), Rect(50, 5, text.width + 35, text.height + 30));

    // A long text wraps within 200, so a bubble is never wider than 235.
    std::string longText;
    for (int i = 0; i < 8; ++i)
        longText += "请家长明天带孩子准时到校参加活动";
    const ChartCellFrame wrapped = chartFrameFor({{"type", 2}, {"content", longText}});
    EXPECT_LE(wrapped.chartViewRect().width(), 235);
    EXPECT_GT(wrapped.chartViewRect().height(), 4 * text.height);
    // Here the bubble reaches below the avatar, so it alone sets the row's height.
    EXPECT_DOUBLE_EQ(wrapped.cellHeight(), wrapped.chartViewRect().maxY() + 5);
}

TEST(ChartCell, BubbleTakesItsSidesPictureAndInset)
{
    ChartCell own;
    own.setCellFrame(chartFrameFor({{"type", 2}, {"content", "收到"}, {"icon", "avatar_0.png"}}));
    EXPECT_EQ(own.icon()->frame(), Rect(275, 5, 40, 40));
    EXPECT_EQ(own.icon()->image()->name(), "avatar_0.png");
    auto bubble = own.chartView();
    EXPECT_EQ(bubble->backImageView()->image()->name(), "chatto_bg_normal.png");
    EXPECT_TRUE(bubble->backImageView()->image()->isResizable());
    EXPECT_EQ(bubble->backImageView()->frame().size, bubble->frame().size);
    EXPECT_EQ(bubble->contentLabel()->text(), "收到");
    // The inset is not the same on both sides: the text starts at 12.5 in an own bubble and at 20
    // in another person's.
    EXPECT_EQ(bubble->contentLabel()->frame(),
        Rect(12.5, -3, bubble->frame().width() - 30, bubble->frame().height()));

    ChartCell other;
    other.setCellFrame(chartFrameFor({{"type", 1}, {"content", "收到"}, {"icon", "no_such_face.png"}}));
    EXPECT_EQ(other.chartView()->backImageView()->image()->name(), "chatfrom_bg_normal.png");
    EXPECT_EQ(other.chartView()->contentLabel()->frame().x(), 20);
    // A picture that is not found still gives an image object, only without pixels, so the row
    // needs no special case for it.
    EXPECT_FALSE(other.icon()->image()->hasPixels());

    // Without a type: at the left, no bubble picture, text from the bubble's edge.
    ChartCell untyped;
    // A missing type is placed like type 1, at 50, but takes neither side's picture nor inset.
    untyped.setCellFrame(chartFrameFor({{"content", "收到"}}));
    EXPECT_EQ(untyped.chartView()->frame().x(), 50);
    EXPECT_EQ(untyped.chartView()->backImageView()->image(), nullptr);
    EXPECT_EQ(untyped.chartView()->contentLabel()->frame().x(), 0);
}

TEST(TimeCell, ShowsHoursAndMinutesOfTheServersTime)
{
    // The zone is shared by the whole process, so it is pinned for the cases and set again at the
    // end.
    DateFormat::setTimeZone("Asia/Shanghai");
    // The full form with seconds is required: "2015-03-02 08:05" cannot be read and shows nothing,
    // not "08:05". A null is shown as the word "null".
    const std::vector<std::pair<Json, std::string>> cases = {
        {"2015-03-02 08:05:00", "08:05"},
        {"2015-03-02 23:59:59", "23:59"},
        {nullptr, "null"},
        {"2015-03-02 08:05", ""},
        {"昨天", ""},
    };
    // One cell serves all cases, so an unreadable time must also clear the text left by the case
    // before it.
    TimeCell cell;
    for (const auto& [value, shown] : cases) {
        cell.configCell(value);
        EXPECT_EQ(cell.timeLabel()->text(), shown) << value.dump();
    }
    DateFormat::setTimeZone("");
}

struct ChartTaps : ChartCellDelegate {
    // A list and not just the last text, so a tap reported twice would be noticed.
    std::vector<std::string> taps;
    void chartCell(ChartCell&, const std::string& content) override { taps.push_back(content); }
};

// One own-side row in a real window, so that touches travel the normal way. The members are built
// in the order written: the window needs the screen, and the driver needs the window.
struct ChartRows {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
    std::shared_ptr<ChartCell> cell = std::make_shared<ChartCell>();
    std::shared_ptr<ChartTaps> taps = std::make_shared<ChartTaps>();

    ChartRows()
    {
        const ChartCellFrame frame = chartFrameFor({{"type", 2}, {"content", "周五春游"}});
        // The row starts at 100 to leave room for the menu's bar, which is expected between 20 and
        // the row's top.
        cell->setFrame(Rect(0, 100, 320, frame.cellHeight()));
        cell->setDelegate(taps);
        cell->setCellFrame(frame);
        screen->view()->addSubview(cell);
        ui.layout();
    }
    // Converting to no view gives window coordinates, which is what the touches are sent in.
    Point bubbleCentre() const
    {
        return cell->chartView()->convertPointToView(cell->chartView()->bounds().center(), nullptr);
    }
    void longPress()
    {
        ui.touch(TouchPhase::Began, bubbleCentre());
        // The clock moves on while the finger is down; without this the touch would be a tap.
        ui.advance(0.6);
        ui.touch(TouchPhase::Ended, bubbleCentre());
    }
};

TEST(ChartCell, TapTellsTheDelegateTheText)
{
    ChartRows rows;
    rows.ui.tapAt(rows.bubbleCentre());
    // Gives a late menu or a second report the time to turn up before the checks.
    rows.ui.advance(0.5);
    EXPECT_EQ(rows.taps->taps, std::vector<std::string>{"周五春游"});
    EXPECT_FALSE(EditMenu::sharedMenu().isMenuVisible());
}

TEST(ChartCell, CopyMenuFocusesTheBubbleAndRestoresItWhenItGoes)
{
    ChartRows rows;
    rows.longPress();
    auto& menu = EditMenu::sharedMenu();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_EQ(menu.menuItems()[0].title, "拷贝");
    // The menu belongs to the row, although it is the bubble that was pressed and is shown
    // focused.
    EXPECT_EQ(menu.targetView().get(), rows.cell.get());
    EXPECT_EQ(rows.cell->chartView()->backImageView()->image()->name(), "chatto_bg_focused.png");
    // The row remembers the focused bubble for as long as the menu is up, and has to forget it on
    // both ways out: by copying and by a tap elsewhere.
    EXPECT_EQ(rows.cell->currentChartView(), rows.cell->chartView().get());
    // The menu is a bar of its items on screen, just above the pressed row.
    auto bar = menu.barView();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(rows.ui.find("拷贝"), nullptr);
    EXPECT_TRUE(rows.ui.isOnScreen(*rows.ui.find("拷贝")));
    const Rect row = rows.cell->convertRectToView(rows.cell->bounds(), nullptr);
    const Rect shown = bar->convertRectToView(bar->bounds(), nullptr);
    EXPECT_LE(shown.maxY(), row.y());
    EXPECT_GE(shown.y(), 20);

    // Emptied first, so a text left by another test cannot pass for the copy.
    Pasteboard::generalPasteboard().setString("");
    ASSERT_TRUE(rows.ui.tap("拷贝"));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(menu.barView(), nullptr);
    EXPECT_EQ(rows.ui.find("拷贝"), nullptr);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "周五春游");
    EXPECT_EQ(rows.cell->chartView()->backImageView()->image()->name(), "chatto_bg_normal.png");
    EXPECT_EQ(rows.cell->currentChartView(), nullptr);
    EXPECT_FALSE(rows.cell->isFirstResponder());

    // A tap elsewhere puts the menu away and brings the normal bubble back.
    rows.longPress();
    ASSERT_TRUE(menu.isMenuVisible());
    rows.ui.tapAt({160, 400});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(rows.ui.find("拷贝"), nullptr);
    EXPECT_EQ(rows.cell->chartView()->backImageView()->image()->name(), "chatto_bg_normal.png");
    // Neither the two long presses, nor the menu's item, nor the tap that closed it may count as a
    // tap on the bubble.
    EXPECT_TRUE(rows.taps->taps.empty());
}

} // namespace
