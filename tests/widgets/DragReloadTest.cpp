// The pull-to-refresh list base as a person pulls it: the 60-point threshold,
// the header's texts, no second refresh while loading, the load-more release
// below the end, and the default two-second stop, also for a screen that went.
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "screenkit/DragReloadTableViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

class DragListScreen : public DragReloadTableViewController {
public:
    int refreshes = 0;
    int loadMores = 0;
    bool overrideRefresh = true;
    int rows = 3;

    void refresh() override
    {
        ++refreshes;
        if (!overrideRefresh)
            DragReloadTableViewController::refresh();
    }
    void triggerLoadMore() override { ++loadMores; }
    int numberOfRowsInSection(TableView&, int) override { return rows; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
};

class DragReloadTest : public ScreenTest {
protected:
    std::shared_ptr<DragListScreen> screen = std::make_shared<DragListScreen>();

    UiDriver open()
    {
        UiDriver driver = show(screen);
        screen->tableView()->reloadData();
        driver.layout();
        return driver;
    }
    void pull(UiDriver& driver, double distance) { UiMotion(driver).drag(*screen->tableView(), 0, distance); }
    std::string headerText() const { return screen->refreshLabel()->text(); }
};

TEST_F(DragReloadTest, ARefreshStartsAtTheFullPullNotAPointShort)
{
    struct Case {
        double pull;
        int refreshes;
    };
    for (const Case& c : {Case{59.9, 0}, Case{60, 1}, Case{90, 1}}) {
        SCOPED_TRACE(c.pull);
        screen = std::make_shared<DragListScreen>();
        UiDriver driver = open();
        pull(driver, c.pull);
        EXPECT_EQ(screen->refreshes, c.refreshes);
        EXPECT_EQ(screen->loading(), c.refreshes == 1);
        // A release short of a refresh lies below the short list's end: it asks for more.
        EXPECT_EQ(screen->loadMores, 1 - c.refreshes);
        driver.advance(1);
    }
}

TEST_F(DragReloadTest, TheHeaderFollowsThePullAndHoldsWhileLoading)
{
    UiDriver driver = open();
    EXPECT_EQ(screen->refreshHeaderView()->frame(), Rect(0, -60, 320, 60));
    EXPECT_EQ(headerText(), "");
    // The arrow is a picture of its place's shape, pointing along the pull.
    ASSERT_TRUE(screen->refreshArrow()->image());
    EXPECT_EQ(screen->refreshArrow()->image()->size(), (Size{27, 44}));

    Point start = UiMotion(driver).centreOf(*screen->tableView());
    driver.touch(TouchPhase::Began, start);
    driver.touch(TouchPhase::Moved, Point{start.x, start.y + 40});
    EXPECT_TRUE(screen->dragging());
    EXPECT_EQ(headerText(), "下拉加载新数据...");
    EXPECT_NEAR(screen->refreshArrow()->transform().a, 1, 1e-9);
    driver.touch(TouchPhase::Moved, Point{start.x, start.y + 80});
    EXPECT_EQ(headerText(), "放开后加载数据...");
    EXPECT_NEAR(screen->refreshArrow()->transform().a, -1, 1e-9); // turned round
    driver.touch(TouchPhase::Moved, Point{start.x, start.y + 80.5});
    driver.touch(TouchPhase::Ended, Point{start.x, start.y + 80.5});

    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_FALSE(screen->dragging());
    EXPECT_EQ(headerText(), "加载...");
    EXPECT_TRUE(screen->refreshArrow()->isHidden());
    EXPECT_TRUE(screen->refreshSpinner()->isAnimating());
    EXPECT_EQ(screen->tableView()->contentInset().top, 60);
    EXPECT_NEAR(screen->refreshArrow()->transform().a, 1, 1e-9);
    driver.advance(1);

    // Pulling again while it loads changes nothing and starts nothing.
    pull(driver, 120);
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(headerText(), "加载...");
    driver.advance(1);

    screen->tableView()->setContentInset(EdgeInsets{60, 0, 30, 5});
    screen->stopLoading();
    EXPECT_FALSE(screen->loading());
    EXPECT_EQ(screen->tableView()->contentInset(), EdgeInsets{});
    EXPECT_EQ(headerText(), "加载..."); // until the closing animation ends
    driver.advance(0.3);
    EXPECT_EQ(headerText(), "下拉加载新数据...");
    EXPECT_FALSE(screen->refreshArrow()->isHidden());
    EXPECT_FALSE(screen->refreshSpinner()->isAnimating());
}

TEST_F(DragReloadTest, LettingGoBelowTheEndAsksForMore)
{
    UiDriver driver = open(); // three rows: shorter than the table
    pull(driver, -20);
    EXPECT_EQ(screen->loadMores, 1);
    driver.advance(1);
    pull(driver, 30); // above the top, short of a refresh: still below the short content's end
    EXPECT_EQ(screen->loadMores, 2);
    EXPECT_EQ(screen->refreshes, 0);
    driver.advance(1);

    screen->rows = 40; // a long list: only a release beyond its end asks
    screen->tableView()->reloadData();
    pull(driver, 30);
    driver.advance(1);
    pull(driver, -100);
    EXPECT_EQ(screen->loadMores, 2);
}

TEST_F(DragReloadTest, StartingWhileLoadingRefreshesAgain)
{
    open();
    screen->startLoading();
    screen->startLoading();
    EXPECT_EQ(screen->refreshes, 2);
    // A stop whose closing animation is overtaken by a new start keeps the loading state.
    screen->stopLoading();
    screen->startLoading();
    ui().advance(0.5);
    EXPECT_EQ(headerText(), "加载...");
    EXPECT_TRUE(screen->refreshSpinner()->isAnimating());
}

TEST_F(DragReloadTest, TheDefaultRefreshClosesAfterTwoSecondsAndNotForAGoneScreen)
{
    screen->overrideRefresh = false;
    UiDriver driver = open();
    screen->startLoading();
    driver.advance(1.9);
    EXPECT_TRUE(screen->loading());
    driver.advance(0.2);
    EXPECT_FALSE(screen->loading());
    driver.advance(0.3);
    EXPECT_EQ(headerText(), "下拉加载新数据...");

    // The screen goes while its stop is pending: nothing reaches it.
    screen->startLoading();
    std::weak_ptr<DragListScreen> weak = screen;
    navigation->setViewControllers({std::make_shared<ViewController>()}, false);
    screen.reset();
    driver.runPending();
    EXPECT_TRUE(weak.expired());
    driver.advance(3);
}

} // namespace
