// A photo grid on a collection view with a flow layout.
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One object is the screen, the data source and the delegate of its own grid, and it records what
// the grid asks of it. The test compares asked, which grows with each cell requested, with made,
// which grows only when a new cell is built; the difference is the number of cells reused.
struct PhotoGrid : ViewController, CollectionViewDataSource, CollectionViewDelegate {
    int count = 40;
    int made = 0;
    std::vector<IndexPath> asked;
    std::vector<std::string> events;
    std::shared_ptr<CollectionView> grid;

    void viewDidLoad() override
    {
        CollectionViewFlowLayout layout;
        layout.itemSize = {90, 90};
        layout.minimumInteritemSpacing = 5;
        layout.minimumLineSpacing = 10;
        layout.sectionInset = {10, 10, 10, 10};
        grid = std::make_shared<CollectionView>(Rect(0, 0, 320, 400), layout);
        // Captures a plain this: a shared pointer stored in the grid would make a cycle, since the
        // screen owns the grid.
        grid->registerCell("photo", [this] {
            ++made;
            auto cell = std::make_shared<CollectionViewCell>("photo");
            auto label = std::make_shared<Label>(Rect(0, 0, 90, 20));
            // The label has to stay the first subview, because cellForItemAtIndexPath reaches it
            // by index 0 and casts without a check.
            cell->contentView()->addSubview(label);
            return cell;
        });
        auto self = sharedAs<PhotoGrid>();
        grid->setDataSource(self);
        grid->setDelegate(self);
        view()->addSubview(grid);
    }
    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    CollectionViewCell::Ptr cellForItemAtIndexPath(CollectionView& v, const IndexPath& ip) override
    {
        asked.push_back(ip);
        auto cell = v.dequeueReusableCell("photo", ip);
        // The text is set on each request, not in the factory, because a dequeued cell may still
        // carry the text of the item it showed before.
        static_cast<Label&>(*cell->contentView()->subviews()[0]).setText("照片" + std::to_string(ip.row));
        return cell;
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override
    {
        events.push_back("select " + ip.toString());
    }
};

} // namespace

TEST(CollectionView, FlowLayoutReuseAndSelection)
{
    auto screen = std::make_shared<PhotoGrid>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    UiMotion finger(ui);
    ui.layout();
    auto& grid = *screen->grid;

    // Three 90-point items fit in 300 points: spread to both insets.
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 0}), Rect(10, 10, 90, 90));
    // Three items take 270 of the 300 points, and the remaining 30 make two gaps of 15, not the
    // minimum 5: 10 + 90 + 15 = 115, then 220.
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 1}), Rect(115, 10, 90, 90));
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 2}), Rect(220, 10, 90, 90));
    // The fourth item opens the second line: 10 + 90 + 10 of line spacing = 110.
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 3}), Rect(10, 110, 90, 90));
    // 14 lines of 90 with 13 gaps of 10, and the insets.
    EXPECT_EQ(grid.contentSize().height, 14 * 90 + 13 * 10 + 20);
    // Lines starting at 10, 110, 210, 310 are on screen: 12 items.
    EXPECT_EQ(screen->asked.size(), 12u);
    // Nothing has scrolled away yet, so there is no cell to reuse and each request builds one.
    EXPECT_EQ(screen->made, 12);

    finger.drag(grid, 0, -300);
    EXPECT_EQ(grid.contentOffset().y, 300);
    // The line from 210 to 300 has just left; the lines from 310 to 610 show.
    EXPECT_EQ(grid.indexPathsForVisibleItems().front().row, 9);
    // The visible area ends at 300 + 400 = 700, so the line at 610, items 18 to 20, is the last
    // one; the next would start at 710.
    EXPECT_EQ(grid.indexPathsForVisibleItems().back().row, 20);
    // Items 12 to 20 came in, nine of them, while 0 to 8 went out. Fewer than nine new cells means
    // that at least one was reused.
    EXPECT_LT(screen->made, 12 + 9);
    EXPECT_TRUE(ui.shows("照片20"));
    EXPECT_FALSE(ui.shows("照片0"));

    ui.tap("照片10");
    ui.tap("照片11");
    EXPECT_EQ(screen->events, (std::vector<std::string>{"select [0,10]", "select [0,11]"}));
    // Selection is single: choosing item 11 replaced item 10, though both taps reached the
    // delegate.
    EXPECT_EQ(grid.indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 11}}));
    // The lookup is dereferenced directly, which holds because items 10 and 11 are both on screen.
    EXPECT_TRUE(grid.cellForItemAtIndexPath({0, 11})->isSelected());
    EXPECT_FALSE(grid.cellForItemAtIndexPath({0, 10})->isSelected());

    // The last line keeps the minimum spacing.
    screen->count = 5;
    // The grid learns the new count only by asking numberOfItemsInSection again.
    grid.reloadData();
    // Items 3 and 4 share the short second line, so item 4 sits at 10 + 90 + 5 = 105, where a full
    // line would put it at 115.
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 4}), Rect(105, 110, 90, 90));
    EXPECT_TRUE(grid.indexPathsForSelectedItems().empty());
    // The main run loop is shared by the tests of the process; work left in it would run during a
    // later one.
    RunLoop::main().discardPending();
}
