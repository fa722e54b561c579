// The paging grid: where its cells go in either style, the page it reports,
// taps and double taps as a finger gives them, and its refresh and load-more
// requests, once each until the data source reports them finished.
#include "support/UiDriver.h"

#include "widgets/FlipGridView.h"
#include "widgets/FlipGridViewDefaultCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// One object serves as data source and delegate. It makes cells on request and notes what the grid
// reports, but it never declares a refresh or load-more finished by itself: the tests do that, and
// so decide how long a request stays open.
struct GridSource : FlipGridViewDataSource, FlipGridViewDelegate {
    int count = 7;
    int refreshes = 0;
    int loadMores = 0;
    std::vector<int> selected;
    std::vector<int> doubleTapped;
    std::vector<int> pages;

    int numberOfCellsInGridView(FlipGridView&) override { return count; }
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override
    {
        auto cell = std::make_shared<FlipGridViewDefaultCell>();
        cell->textLabel()->setText("照片" + std::to_string(index));
        return cell;
    }
    void RefreshGrid() override { ++refreshes; }
    void loadMoreForGrid() override { ++loadMores; }
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override
    {
        selected.push_back(index);
    }
    void gridViewDidDoubleTapCell(FlipGridView&, FlipGridViewCell&, int index) override
    {
        doubleTapped.push_back(index);
    }
    void gridViewChangedPageToIndex(FlipGridView&, int page) override { pages.push_back(page); }
};

// `screen` is declared before `driver` because the driver's initialiser uses it and members are
// built in order of declaration.
class FlipGridTest : public ::testing::Test {
protected:
    std::shared_ptr<GridSource> source = std::make_shared<GridSource>();
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<FlipGridView> grid;
    UiDriver driver{UiDriver::showInWindow(screen)};

    void SetUp() override
    {
        // The 300-point square keeps the cell sums simple: three columns give 100 points each, two
        // give 150.
        grid = std::make_shared<FlipGridView>(Rect(0, 0, 300, 300));
        screen->view()->addSubview(grid);
        grid->setDataSource(source);
        grid->setDelegate(source);
        driver.layout();
    }
    // Picks the grid cells out of the scroll view's subviews and skips other views. The result
    // follows subview order, which the tests use as index order.
    std::vector<std::shared_ptr<FlipGridViewCell>> cells() const
    {
        std::vector<std::shared_ptr<FlipGridViewCell>> out;
        for (const auto& view : grid->scrollView()->subviews())
            if (auto cell = std::dynamic_pointer_cast<FlipGridViewCell>(view))
                out.push_back(cell);
        return out;
    }
    // Taps are given in window coordinates, so the cell's centre is converted; the null target
    // stands for the window.
    Point centreInWindow(const View& view) const
    {
        return view.convertPointToView(Point{view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
    }
};

TEST_F(FlipGridTest, CellsGoToTheirRowsColumnsAndPages)
{
    grid->setNumberOfColumns(3);
    driver.layout();
    // Style 0: seven cells in three columns make three rows of 100 points.
    EXPECT_EQ(grid->numberOfTatalRows(), 3u);
    EXPECT_EQ(grid->numberOfPages(), 1u);
    EXPECT_EQ(grid->scrollView()->contentSize(), (Size{300, 300}));
    ASSERT_EQ(cells().size(), 7u);
    // Index 6 gives row 6 / 3 = 2 and column 6 % 3 = 0. The slot starts at (0, 200), and 5 points
    // off each side leave 90 by 90.
    EXPECT_EQ(cells()[6]->frame(), Rect(5, 205, 90, 90)); // column 0 of row 2, 5-point margin
    EXPECT_EQ(cells()[6]->index(), 6);

    // Style 1: three rows by two columns a page make two pages.
    grid->setLayoutStyle(FlipGridView::Paged);
    // Three rows by two columns hold six cells, so index 6 is the first on page 1: x = 300 + 5,
    // width 150 - 10 = 140, height 100 - 10 = 90.
    grid->setNumberOfColumns(2);
    driver.layout();
    EXPECT_EQ(grid->numberOfPages(), 2u);
    EXPECT_EQ(grid->scrollView()->contentSize(), (Size{600, 300}));
    EXPECT_TRUE(grid->scrollView()->isPagingEnabled());
    EXPECT_EQ(cells()[6]->frame(), Rect(305, 5, 140, 90)); // page 1, row 0, column 0

    grid->scrollView()->setContentOffset(Point{300, 0}, true);
    // The move is animated, so the page is read only after time has passed: offset 300 over a page
    // width of 300 is page 1.
    driver.advance(1);
    EXPECT_EQ(grid->currentPageIndex(), 1u);
    EXPECT_EQ(source->pages.back(), 1);

    // A changed count takes effect through `reloadData`, and going to zero has to remove the old
    // cells as well.
    source->count = 0;
    grid->reloadData();
    driver.layout();
    EXPECT_TRUE(cells().empty());
}

TEST_F(FlipGridTest, ATapSelectsAfterAWhileADoubleTapOnlyDoubleTaps)
{
    driver.layout();
    auto cell = cells()[3];
    driver.tapAt(centreInWindow(*cell), 1);
    // A single tap is held back because a second one may still turn it into a double tap. After
    // 0.31 seconds it has been reported.
    EXPECT_TRUE(source->selected.empty());
    driver.advance(0.31);
    EXPECT_EQ(source->selected, std::vector<int>{3});

    driver.tapAt(centreInWindow(*cell), 1);
    // The last argument is the tap count, so a double tap arrives as 1 and then 2. The second
    // cancels the selection that the first left pending, and the list stays at one entry even a
    // full second later.
    driver.tapAt(centreInWindow(*cell), 2);
    driver.advance(1);
    EXPECT_EQ(source->selected, std::vector<int>{3});
    EXPECT_EQ(source->doubleTapped, std::vector<int>{3});

    // The grid goes before its pending selection: nothing is reported.
    driver.tapAt(centreInWindow(*cell), 1);
    grid->removeFromSuperview();
    // The window's reference and the fixture's both have to go, or the grid would live on and
    // report the tap. Time then passes the delay to show that the pending selection does nothing.
    grid.reset();
    cell.reset();
    driver.advance(1);
    EXPECT_EQ(source->selected, std::vector<int>{3});
}

TEST_F(FlipGridTest, RefreshAndLoadMoreAskOnceUntilFinished)
{
    ScrollView& scroll = *grid->scrollView();
    scroll.setContentOffset(Point{0, 80});
    EXPECT_TRUE(grid->moreArmed());
    // Moving the offset only arms the request; the end of deceleration sends it. The test calls
    // that event by hand, so nothing is sent before this line.
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->loadMores, 1);
    EXPECT_TRUE(grid->isLoadingMore());
    // Still past the trigger, but the first request is open, so settling again asks for nothing.
    // Only after `loadMoreFinished` does 75 count as a second request.
    scroll.setContentOffset(Point{0, 90});
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->loadMores, 1);
    grid->loadMoreFinished();
    scroll.setContentOffset(Point{0, 75});
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->loadMores, 2);

    // Pulling past -70 arms the refresh and disarms load-more. The second load-more has not been
    // finished yet and the refresh is still sent, so one open request does not block the other
    // kind.
    scroll.setContentOffset(Point{0, -71});
    EXPECT_TRUE(grid->refreshArmed());
    EXPECT_FALSE(grid->moreArmed());
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->refreshes, 1);
    scroll.setContentOffset(Point{0, -100});
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->refreshes, 1);
    // Called for its effect, not for an answer: it ends the refresh. Without it, the unchanged
    // count below could be due to a refresh still running.
    grid->isRefreshFinished();

    // An armed refresh is replaced when the list passes +70 before it settles.
    grid->loadMoreFinished();
    // Both offsets are set before the list settles, so only the later one counts: load-more rises
    // to 3 and refresh stays at 1. The finish just above is needed because the second load-more
    // was still open.
    scroll.setContentOffset(Point{0, -80});
    scroll.setContentOffset(Point{0, 80});
    grid->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(source->refreshes, 1);
    EXPECT_EQ(source->loadMores, 3);
}

TEST_F(FlipGridTest, ThePictureCellHasItsCaptionBand)
{
    auto cell = std::make_shared<FlipGridViewDefaultCell>(Rect(0, 0, 100, 100));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->backgroundView()->frame(), Rect(0, 0, 100, 100));
    // The band takes the bottom 30 points, 100 - 30 = 70. The label's frame is relative to the
    // band, which is why its y is 0, and 5 points at either side leave 90.
    EXPECT_EQ(cell->textLabelBackgroundView()->frame(), Rect(0, 70, 100, 30));
    EXPECT_EQ(cell->textLabel()->frame(), Rect(5, 0, 90, 30));
    EXPECT_EQ(cell->backgroundView()->imageName(), "pic_default.png");
}

} // namespace
