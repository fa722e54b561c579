// The load-more footer driven by its owner's scroll events: the 65-point
// trigger, the loading inset (with the gap under short content), no second
// trigger while loading, the finish, and its colours.
#include "screenkit/LoadMoreFooterView.h"

#include "support/UiDriver.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// Counts requests and does nothing else. In particular it never ends the loading, so the footer
// stays in that state until a test finishes it.
struct FooterOwner : LoadMoreFooterViewDelegate {
    int triggers = 0;
    void loadMoreFooterDidTriggerLoadMore(LoadMoreFooterView&) override { ++triggers; }
};

// The sums in these tests rest on two sizes given here: a 400-point visible height, which decides
// where content ends, and a 60-point footer, which is the full loading inset.
class LoadMoreFooterTest : public ::testing::Test {
protected:
    std::shared_ptr<ScrollView> table = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
    std::shared_ptr<LoadMoreFooterView> footer = std::make_shared<LoadMoreFooterView>(Rect(0, 0, 320, 60));
    std::shared_ptr<FooterOwner> owner = std::make_shared<FooterOwner>();

    void SetUp() override
    {
        // The footer sits in the table but is told of scrolling by hand: each test sets an offset
        // and then forwards the matching event.
        table->setAlwaysBounceVertical(true);
        table->addSubview(footer);
        footer->setDelegate(owner);
    }
    // Content of `height` lying `beyond` points past its end, released.
    void releaseAt(double height, double beyond)
    {
        table->setContentSize(Size{320, height});
        // Content of 1000 comes to rest at 1000 - 400 = 600, while content of 200 is shorter than
        // the view and rests at 0. A release 65 points beyond is therefore offset 665 or 65.
        const double resting = std::max(0.0, height - 400);
        table->setContentOffset(Point{0, resting + beyond});
        footer->loadMoreScrollViewDidEndDragging(*table);
    }
};

TEST_F(LoadMoreFooterTest, TheTriggerLiesAtSixtyFivePoints)
{
    // Long and short content share the trigger distance but not the inset: 1000 gives 60, while
    // 200 leaves a gap of 200 and gives 260.
    for (double height : {1000.0, 200.0}) {
        SCOPED_TRACE(height);
        owner->triggers = 0;
        // The first turn ends in the loading state, where releases are ignored, so without this
        // the second height could never trigger.
        footer->loadMoreScrollViewDataSourceDidFinishedLoading(*table);
        releaseAt(height, 64.9);
        EXPECT_EQ(owner->triggers, 0);
        EXPECT_EQ(footer->state(), LoadMoreFooterView::Normal);
        // The limit itself counts: 64.9 leaves the footer in its normal state and exactly 65
        // starts the load.
        releaseAt(height, 65);
        EXPECT_EQ(owner->triggers, 1);
        EXPECT_EQ(footer->state(), LoadMoreFooterView::Loading);
        EXPECT_EQ(footer->statusLabel()->text(), "加载中...");
        EXPECT_TRUE(footer->activityView()->isAnimating());
        // The visible gap under short content joins the loading inset.
        EXPECT_EQ(table->contentInset().bottom, (height < 400 ? 400 - height : 0) + 60);

        releaseAt(height, 90); // while loading: nothing
        EXPECT_EQ(owner->triggers, 1);
        EXPECT_EQ(footer->statusLabel()->text(), "加载中...");
    }
    // The last turn left the footer loading with an inset of 260. Finishing has to take back the
    // whole inset, gap included, and not just the footer's 60.
    footer->loadMoreScrollViewDataSourceDidFinishedLoading(*table);
    EXPECT_FALSE(footer->isLoading());
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(footer->statusLabel()->text(), "上拉加载更多...");
    EXPECT_FALSE(footer->activityView()->isAnimating());
}

TEST_F(LoadMoreFooterTest, WhileLoadingTheInsetFollowsTheScroll)
{
    // Starts the load that the rest of the test needs. Content of 1000 ends at offset 600, and the
    // inset then follows the distance beyond it, held between 0 and 60: 630 gives 30, 800 would
    // give 200 and is cut to 60, and 100 lies before the end and gives 0.
    releaseAt(1000, 65);
    table->setContentOffset(Point{0, 600 + 30});
    footer->loadMoreScrollViewDidScroll(*table);
    EXPECT_EQ(table->contentInset().bottom, 30);
    table->setContentOffset(Point{0, 600 + 200});
    footer->loadMoreScrollViewDidScroll(*table);
    EXPECT_EQ(table->contentInset().bottom, 60);
    table->setContentOffset(Point{0, 100});
    footer->loadMoreScrollViewDidScroll(*table);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

TEST_F(LoadMoreFooterTest, StatesTextsAndColours)
{
    // The order matters to the end of the test: NoMoreData comes last, so its text is the one that
    // must remain when an unknown state is set.
    const std::pair<int, const char*> states[]
        = {{LoadMoreFooterView::Pulling, "松开开始加载..."}, {LoadMoreFooterView::Normal, "上拉加载更多..."},
            {LoadMoreFooterView::Loading, "加载中..."}, {LoadMoreFooterView::NoMoreData, "没有更多数据了"}};
    for (const auto& [state, text] : states) {
        footer->setState(state);
        EXPECT_EQ(footer->state(), state);
        EXPECT_EQ(footer->statusLabel()->text(), text);
        // The arrow stays hidden in all four states, the pulling one included.
        EXPECT_TRUE(footer->arrowImage()->isHidden());
    }
    footer->setState(7); // stored, nothing shown changes
    EXPECT_EQ(footer->state(), 7);
    EXPECT_EQ(footer->statusLabel()->text(), "没有更多数据了");

    EXPECT_EQ(footer->backgroundColor(), Color::white());
    // Null for the three arguments selects the footer's own colours instead of leaving the white
    // it started with.
    footer->setBackgroundColor(nullptr, nullptr, nullptr);
    EXPECT_EQ(footer->backgroundColor(), Color::rgb255(226, 231, 237));
    EXPECT_EQ(footer->statusLabel()->textColor(), Color::white(166.0 / 255));
    EXPECT_EQ(footer->statusLabel()->frame(), Rect(0, 20, 320, 20));
}

TEST_F(LoadMoreFooterTest, AFooterWithNoMoreDataStillLoadsWhenItIsForwardedARelease)
{
    // This state changes the text but does not block loading: 70 points is past the limit and the
    // load starts. An owner that wants no further requests has to stop forwarding releases itself.
    footer->setState(LoadMoreFooterView::NoMoreData);
    releaseAt(1000, 70);
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(footer->state(), LoadMoreFooterView::Loading);
}

} // namespace
