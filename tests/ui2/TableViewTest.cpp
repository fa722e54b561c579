// Tables driven through the window: which rows are asked for cells, reuse,
// selection, editing and swipe-to-delete.
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A screen that lists fruit, as a list screen of the app would.
struct ListScreen : ViewController, TableViewDataSource, TableViewDelegate {
    // Starts with one empty section, because TableFixture::show appends to rows[0] without
    // creating it.
    std::vector<std::vector<std::string>> rows{{}};
    // Index paths in the order the table asked for cells; tests clear it to isolate the requests
    // of a single step.
    std::vector<IndexPath> asked;
    std::vector<std::string> events;
    // Addresses of the cells built here, kept for counting and never dereferenced. A dequeued cell
    // adds nothing, so the size tells reuse from new construction.
    std::set<const TableViewCell*> made;
    bool deletable = true;
    // Null until viewDidLoad has run, so tests show the screen before they touch it.
    std::shared_ptr<TableView> table;
    // Read once when the table is created; a test that wants another style must set it before the
    // screen is shown.
    TableViewStyle style = TableViewStyle::Plain;

    void viewDidLoad() override
    {
        // 440 points of height hold exactly ten rows of 44, which the row counts in the tests rely
        // on.
        table = std::make_shared<TableView>(Rect(0, 20, 320, 440), style);
        auto self = sharedAs<ListScreen>();
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override
    {
        return static_cast<int>(rows[static_cast<size_t>(s)].size());
    }
    // Tries the reuse pool first and builds a cell only when the pool has none. Both labels are
    // written on every call, because a reused cell still carries the texts of its former row.
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override
    {
        asked.push_back(ip);
        auto cell = t.dequeueReusableCellWithIdentifier("fruit");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "fruit");
            made.insert(cell.get());
        }
        cell->textLabel().setText(rows[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)]);
        cell->detailTextLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int s) override
    {
        // With a single section the title is empty and takes no height: 100 rows measure exactly
        // 4400.
        return rows.size() > 1 ? "组 " + std::to_string(s) : "";
    }
    bool commitsEditing(TableView&) override { return deletable; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle style, const IndexPath& ip) override
    {
        if (style != TableViewCellEditingStyle::Delete)
            return;
        // Recorded before the erase, since the row's text is gone from the data afterwards.
        events.push_back("commit " + rows[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)]);
        auto& section = rows[static_cast<size_t>(ip.section)];
        // The data shrinks before the table is told, because the table checks its row count
        // against the data source when rows are deleted or inserted.
        section.erase(section.begin() + ip.row);
        t.deleteRowsAtIndexPaths({ip});
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("select " + ip.toString());
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("deselect " + ip.toString());
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        // Returning no index path refuses the selection; the row selected before stays selected
        // and no event is recorded.
        if (ip.row == 1)
            return std::nullopt; // the second row is a caption
        return ip;
    }
    void willBeginEditingRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("begin-edit " + ip.toString());
    }
    void didEndEditingRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        events.push_back("end-edit " + ip.toString());
    }
};

struct TableFixture : testing::Test {
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
    std::shared_ptr<Window> window;
    std::unique_ptr<UiDriver> ui;
    std::unique_ptr<UiMotion> finger;

    // Fills the first section before the window appears, so the table's first load already sees
    // the rows, then lays out so that cells exist when the test starts looking.
    void show(int count)
    {
        for (int i = 0; i < count; ++i)
            screen->rows[0].push_back("水果" + std::to_string(i));
        window = UiDriver::showInWindow(screen);
        ui = std::make_unique<UiDriver>(window);
        finger = std::make_unique<UiMotion>(*ui);
        ui->layout();
    }
    // Drops the section number, so it suits the tests with a single section.
    std::vector<int> visibleRows()
    {
        std::vector<int> out;
        for (auto& ip : screen->table->indexPathsForVisibleRows())
            out.push_back(ip.row);
        return out;
    }
};

} // namespace

TEST_F(TableFixture, OnlyVisibleRowsAreBuiltAndScrolledOffCellsComeBack)
{
    show(100);
    // 440 points of 44-point rows: rows 0 to 9.
    EXPECT_EQ(screen->asked.size(), 10u);
    EXPECT_EQ(visibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(ui->shows("水果9"));
    EXPECT_FALSE(ui->shows("水果10"));
    EXPECT_EQ(screen->table->contentSize().height, 4400);

    // Held on to so that the test can later find out which row this same cell was given next.
    auto first = screen->table->cellForRowAtIndexPath({0, 0});
    screen->asked.clear();
    finger->drag(*screen->table, 0, -100); // rows 0 and 1 leave, 10 and 11 arrive
    EXPECT_EQ(visibleRows().front(), 2);
    // The view now spans 100 to 540. Row 2 ends at 132 and row 12 begins at 528, so eleven rows
    // show at least in part, one more than at the start, and that calls for an eleventh cell.
    EXPECT_EQ(visibleRows().back(), 12);
    EXPECT_EQ(screen->asked, (std::vector<IndexPath>{{0, 10}, {0, 11}, {0, 12}}));
    // The cells that left were handed out again rather than made anew.
    EXPECT_EQ(screen->made.size(), 11u);
    // This cell showed row 0, so it must have been handed out again for one of the rows that
    // arrived.
    EXPECT_GE(first->reuseCount(), 1);
    auto firstAt = screen->table->indexPathForCell(*first);
    ASSERT_TRUE(firstAt.has_value());
    EXPECT_GE(firstAt->row, 10);
    EXPECT_TRUE(ui->shows("水果12"));
    EXPECT_FALSE(ui->shows("水果0"));

    screen->asked.clear();
    screen->table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false);
    // Offset 3960 is the top of row 90, so ten whole rows are in view and the eleven cells are
    // enough even for a long jump.
    EXPECT_EQ(screen->table->contentOffset().y, 4400 - 440);
    EXPECT_EQ(visibleRows().back(), 99);
    EXPECT_EQ(screen->made.size(), 11u);
    EXPECT_TRUE(ui->shows("水果99"));
}

TEST_F(TableFixture, ReloadAsksAgainAndReusesTheSameCells)
{
    show(3);
    auto before = screen->table->visibleCells();
    // Changing the data alone does not touch the table; the new rows count from reloadData on.
    screen->rows[0] = {"苹果", "梨"};
    screen->asked.clear();
    screen->table->reloadData();
    EXPECT_EQ(screen->asked.size(), 2u);
    // The three cells of the first load cover the two new rows, so none is built.
    EXPECT_EQ(screen->made.size(), 3u);
    EXPECT_TRUE(ui->shows("苹果"));
    EXPECT_FALSE(ui->shows("水果2"));
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 2);
}

TEST_F(TableFixture, TapSelectsRowsTheDelegateAllows)
{
    show(5);
    ui->tap("水果0");
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (IndexPath{0, 0}));
    EXPECT_TRUE(screen->table->cellForRowAtIndexPath({0, 0})->isSelected());
    ui->tap("水果1"); // refused by the delegate
    ui->tap("水果2");
    // Row 1 leaves no trace, and row 0 stays selected until row 2 takes over, with the deselect
    // reported before the new select.
    EXPECT_EQ(screen->events, (std::vector<std::string>{"select [0,0]", "deselect [0,0]", "select [0,2]"}));
    EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 0})->isSelected());
    screen->table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(screen->table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(screen->events.size(), 3u); // deselecting in code tells nobody

    // A drag over the rows scrolls and selects nothing.
    screen->events.clear();
    // The drag starts on a row, where a still touch would have selected it.
    finger->drag(*screen->table->cellForRowAtIndexPath({0, 3}), 0, -40);
    EXPECT_TRUE(screen->events.empty());
}

TEST_F(TableFixture, SwipeToDeleteCommitsThroughTheDataSource)
{
    show(5);
    auto cell = screen->table->cellForRowAtIndexPath({0, 2});
    finger->drag(*cell, -80, 0);
    // Asserted, because the rest of the test has no button to tap if the swipe did not open the
    // row.
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_EQ(screen->table->rowShowingDeleteConfirmation(), (IndexPath{0, 2}));
    EXPECT_TRUE(ui->shows("删除"));
    EXPECT_TRUE(screen->events.size() == 1 && screen->events[0] == "begin-edit [0,2]");

    // A tap elsewhere puts the button away and selects nothing.
    ui->tap("水果4");
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_EQ(screen->events.back(), "end-edit [0,2]");
    EXPECT_FALSE(screen->table->indexPathForSelectedRow().has_value());

    finger->drag(*cell, -80, 0);
    ui->tap("删除");
    // The commit comes before the end of editing, so it is not the last event and has to be
    // searched for.
    EXPECT_EQ(screen->events.back(), "end-edit [0,2]");
    EXPECT_NE(std::find(screen->events.begin(), screen->events.end(), "commit 水果2"), screen->events.end());
    EXPECT_FALSE(ui->shows("水果2"));
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 4);
    // The rows below close the gap: what was row 3 now answers at index 2.
    EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 2})->textLabel().text(), "水果3");
    EXPECT_FALSE(ui->shows("删除"));
}

TEST_F(TableFixture, NoSwipeToDeleteWithoutACommittingDataSource)
{
    // The swipe below is the same -80 that opens a row elsewhere, so this flag is what makes the
    // difference.
    screen->deletable = false;
    show(3);
    auto cell = screen->table->cellForRowAtIndexPath({0, 0});
    finger->drag(*cell, -80, 0);
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_FALSE(ui->shows("删除"));
}

TEST_F(TableFixture, EditingModeDeletesThroughTheRowControl)
{
    show(4);
    // Selected below the row to be deleted, so that its index has to change from 3 to 2.
    screen->table->selectRowAtIndexPath({0, 3}, false, TableViewScrollPosition::None);
    screen->table->setEditing(true);
    auto cell = screen->table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell->isEditing());
    ASSERT_TRUE(cell->editingControl());
    // Deleting takes two taps: the control only brings up the confirmation button, and that button
    // commits.
    ui->tap(*cell->editingControl());
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    ui->tap(*cell->deleteConfirmationButton());
    // Unlike after a swipe, the commit is the last event here; no end-edit follows it.
    EXPECT_EQ(screen->events.back(), "commit 水果1");
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 3);
    // The selection moved up with its row.
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    // Rows are not selected by taps while editing.
    ui->tap("水果0");
    // Still the old last event, so the tap added no select.
    EXPECT_EQ(screen->events.back(), "commit 水果1");
    screen->table->setEditing(false);
    EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 0})->editingControl());
}

TEST_F(TableFixture, SectionsWithTitlesHeightsAndRowChanges)
{
    screen->style = TableViewStyle::Grouped;
    // Set directly because show() fills the first section only; the finger stays null in this
    // test.
    screen->rows = {{"a0", "a1"}, {"b0"}};
    window = UiDriver::showInWindow(screen);
    ui = std::make_unique<UiDriver>(window);
    ui->layout();
    auto& t = *screen->table;
    EXPECT_TRUE(ui->shows("组 0"));
    EXPECT_TRUE(ui->shows("组 1"));
    EXPECT_EQ(t.rectForHeaderInSection(0), Rect(0, 0, 320, 22));
    // Below the 22-point header and one 44-point row: 22 + 44 = 66.
    EXPECT_EQ(t.rectForRowAtIndexPath({0, 1}), Rect(0, 66, 320, 44));
    // Header, two rows and a 10-point gap put the second section at 120 in the grouped style.
    EXPECT_EQ(t.rectForSection(1).y(), 22 + 88 + 10);

    // The data source gains the row first, so its count agrees with the single index path passed
    // to the table.
    screen->rows[1].insert(screen->rows[1].begin(), "b-new");
    t.insertRowsAtIndexPaths({{1, 0}});
    EXPECT_EQ(t.cellForRowAtIndexPath({1, 0})->textLabel().text(), "b-new");
    EXPECT_EQ(t.cellForRowAtIndexPath({1, 1})->textLabel().text(), "b0");

    // An update that does not match the data source reloads rather than breaking.
    screen->rows[0].push_back("a2");
    screen->rows[0].push_back("a3");
    // Two rows joined the data but one is announced: 2 + 1 gives 3 while the source says 4, so the
    // table reads everything again.
    t.insertRowsAtIndexPaths({{0, 2}});
    EXPECT_EQ(t.numberOfRowsInSection(0), 4);
    EXPECT_TRUE(ui->shows("a3"));

    // Once the first section is gone the other moves to index 0, and its rows must survive the
    // change.
    screen->rows.erase(screen->rows.begin());
    t.deleteSections({0});
    EXPECT_EQ(t.numberOfSections(), 1);
    EXPECT_FALSE(ui->shows("a0"));
    EXPECT_TRUE(ui->shows("b-new"));
}

TEST_F(TableFixture, PlainSectionHeadersStayInViewUntilPushedAway)
{
    screen->rows = {std::vector<std::string>(20, "甲"), std::vector<std::string>(20, "乙")};
    window = UiDriver::showInWindow(screen);
    ui = std::make_unique<UiDriver>(window);
    ui->layout();
    auto& t = *screen->table;
    auto first = t.headerViewForSection(0);
    auto second = t.headerViewForSection(1);
    ASSERT_TRUE(first && second);
    // One header and twenty rows make 902; the plain style puts no gap between sections.
    EXPECT_EQ(t.rectForSection(1).y(), 22 + 20 * 44);

    t.setContentOffset({0, 300});
    // Frames are in content coordinates, so a header held at the top of the view has a y equal to
    // the offset.
    EXPECT_EQ(first->frame().y(), 300);
    t.setContentOffset({0, 890}); // the second header pushes the first one up
    // The second header starts at 902 and the first is 22 high, so the first can reach no lower
    // than 880, which is 10 points above the view's top edge.
    EXPECT_EQ(first->frame().y(), 880);
    EXPECT_EQ(second->frame().y(), 902);
    t.setContentOffset({0, 1000});
    EXPECT_EQ(second->frame().y(), 1000);
    t.setContentOffset({0, 0});
    // Scrolled back, both headers return to their natural places at the heads of their sections.
    EXPECT_EQ(first->frame().y(), 0);
    EXPECT_EQ(second->frame().y(), 902);
}

namespace {
// A table controller that supplies its own rows and answers their taps. Selecting a row pushes a
// screen titled with the row's name, so it must sit inside a navigation controller.
struct ClassList : TableViewController {
    std::vector<std::string> names{"一班", "二班", "三班"};
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override
    {
        auto cell = t.dequeueReusableCellWithIdentifier("class");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "class");
        cell->textLabel().setText(names[static_cast<size_t>(ip.row)]);
        cell->detailTextLabel()->setText("30人");
        // Set for every row and not just the last, because a reused cell keeps its former
        // accessory.
        cell->setAccessoryType(ip.row == 2 ? TableViewCellAccessoryType::DetailDisclosureButton
                                           : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& ip) override
    {
        accessoryTaps.push_back(ip);
    }
    std::vector<IndexPath> accessoryTaps;
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        auto detail = std::make_shared<ViewController>();
        detail->setTitle(names[static_cast<size_t>(ip.row)]);
        navigationController()->pushViewController(detail, true);
    }
};
} // namespace

TEST(TableViewController, ServesItsTableAndClearsTheSelectionOnReturn)
{
    auto list = std::make_shared<ClassList>();
    auto nav = std::make_shared<NavigationController>(list);
    auto window = UiDriver::showInWindow(nav);
    UiDriver ui(window);
    ui.finishAnimations();
    ui.layout();
    EXPECT_TRUE(ui.shows("二班"));
    EXPECT_TRUE(ui.shows("30人"));
    ui.tap("二班");
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "二班");
    // The selection lasts while the pushed screen is on top; it is cleared on the way back, as
    // checked after the pop.
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), (IndexPath{0, 1}));
    nav->popViewController(true);
    ui.finishAnimations();
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().has_value());

    // The detail button of a row answers by itself and selects nothing.
    auto third = list->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(third->accessoryButton());
    ui.layout();
    ui.tap(*third->accessoryButton());
    EXPECT_EQ(list->accessoryTaps, (std::vector<IndexPath>{{0, 2}}));
    // A selection would have pushed a second controller, so a count of one proves the button kept
    // the tap to itself.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Drops work still queued on the main run loop, so that it does not carry over into a later
    // test.
    RunLoop::main().discardPending();
}

TEST(TableViewCellLayout, ThePictureKeepsAMarginFromTheEdgeAndFromTheTexts)
{
    // A picture as high as the row (an application's icon, a member's face).
    for (auto style : {TableViewCellStyle::Default, TableViewCellStyle::Subtitle}) {
        auto cell = std::make_shared<TableViewCell>(style, "row");
        cell->setFrame(Rect(0, 0, 320, 60));
        // Four bytes per pixel, 14400 in total, for a square picture exactly as high as the row,
        // which leaves it no spare room above or below.
        cell->imageView().setImage(Image::fromPixels(60, 60, std::vector<std::uint8_t>(60 * 60 * 4, 200)));
        cell->textLabel().setText("口算天天练");
        // The frames read below are only meaningful once the cell has been laid out with both
        // picture and text in place.
        cell->layoutIfNeeded();
        const Rect picture = cell->imageView().frame();
        EXPECT_GT(picture.x(), 0) << "the picture sits flush on the cell's edge";
        EXPECT_EQ(picture.height(), 60);
        // The gap between picture and text must be at least as wide as the margin left of the
        // picture.
        EXPECT_GE(cell->textLabel().frame().x() - picture.maxX(), picture.x()) << "the text crowds the picture";
    }
}

namespace {

// A list whose rows are measured (each 300 points, as a long text would be)
// and stand at an estimate of 50 until then; it records the rows measured.
struct MeasuredRows : TableViewDataSource, TableViewDelegate {
    // Tests change this before telling the table, so the data source already answers with the new
    // count.
    int count = 100;
    std::map<int, double> heights; // rows other than 300 points high
    // Rows in the order their heights were asked for, repeats included; tests clear it before the
    // step they examine.
    std::vector<int> measured;
    int numberOfRowsInSection(TableView&, int) override { return count; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath&) override
    {
        // A new cell each time, since these tests look at heights and positions and not at reuse.
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override
    {
        measured.push_back(ip.row);
        const auto height = heights.find(ip.row);
        return height == heights.end() ? 300 : height->second;
    }
};

// Works on a bare table with no window or finger: offsets are set directly and positions computed
// from row rectangles.
struct EstimatedTable : testing::Test {
    std::shared_ptr<MeasuredRows> rows = std::make_shared<MeasuredRows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 440));

    void SetUp() override
    {
        // Set before the first reload, which would otherwise measure all 100 rows.
        table->setEstimatedRowHeight(50);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }
    // Where the row's top is on screen.
    double onScreen(int row) { return table->rectForRowAtIndexPath({0, row}).minY() - table->contentOffset().y; }
};

} // namespace

TEST_F(EstimatedTable, AReloadMeasuresTheRowsInViewOnly)
{
    // Rows 0 and 1 fill 440 points once measured; the 98 others stand at 50.
    EXPECT_EQ(rows->measured, (std::vector<int>{0, 1}));
    // 600 for the two measured rows and 4900 for the rest make 5500.
    EXPECT_EQ(table->contentSize().height, 2 * 300 + 98 * 50);
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 2u);

    // Without an estimate every row is measured at a reload, as before.
    auto all = std::make_shared<TableView>(Rect(0, 0, 320, 440));
    auto counted = std::make_shared<MeasuredRows>();
    all->setDataSource(counted);
    all->setDelegate(counted);
    all->reloadData();
    EXPECT_EQ(counted->measured.size(), 100u);
}

TEST_F(EstimatedTable, ScrollingToTheLastRowMeasuresWhatEndsInViewAndEndsAtTheBottom)
{
    // Forgets rows 0 and 1, which the reload in SetUp measured.
    rows->measured.clear();
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false);
    // Measured upwards from the target: row 99 fills 300 of the 440 points, and row 98 more than
    // covers the remaining 140.
    EXPECT_EQ(rows->measured, (std::vector<int>{99, 98}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 99}).maxY(), table->contentOffset().y + 440);
    // Four measured rows and 96 estimates make 6000, so the offset is 5560. It must follow the new
    // heights, not the content height before the jump.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440);
}

TEST_F(EstimatedTable, RowsComingInFromAboveGrowUpwardsAndKeepWhatIsReadInPlace)
{
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false);
    rows->measured.clear();
    // Row 98's top 10 points down the screen: row 97, at its estimate, comes in above it.
    table->setContentOffset({0, table->contentOffset().y + onScreen(98) - 10});
    EXPECT_EQ(rows->measured, (std::vector<int>{97}));
    // Row 97 stood at 5350 to 5400 with the offset at 5390. Growing from 50 to 300 pushes row 98
    // down by 250, and the offset moves by the same 250, so row 98 stays 10 points down the
    // screen.
    EXPECT_EQ(onScreen(98), 10);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 97}).height(), 300);
    // Measured rows keep their heights through inserts and deletes above them.
    rows->measured.clear();
    // The count changes ahead of each call so that both updates match the data source; a mismatch
    // would cause a full reload.
    rows->count += 1;
    table->insertRowsAtIndexPaths({{0, 0}});
    rows->count -= 1;
    table->deleteRowsAtIndexPaths({{0, 0}});
    // The new first row is far out of view and keeps its estimate, while the known heights move
    // with their rows: 98 becomes 99 and then 98 again.
    EXPECT_TRUE(rows->measured.empty());
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 98}).height(), 300);
}

TEST_F(EstimatedTable, APageInsertedAboveLeavesTheRowsInViewWhereTheyWere)
{
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    table->setContentOffset({0, 100});
    // Row 0 is 300 high and the offset is 100, so row 1 stands 200 points down the screen.
    const double row1 = onScreen(1);
    rows->measured.clear();
    rows->count += 30;
    std::vector<IndexPath> page;
    for (int r = 0; r < 30; ++r)
        page.push_back({0, r});
    table->insertRowsAtIndexPaths(page);
    // Thirty estimated rows add 1500 above. The former row 1 is now row 31 with its top at 1800,
    // and the offset has to go from 100 to 1600 to keep it at 200.
    EXPECT_EQ(onScreen(31), row1);
    // Nothing of the new page was in view, so nothing of it was measured.
    EXPECT_TRUE(rows->measured.empty());
    // A reloaded row is measured again when in view, standing at its last height until then.
    table->reloadRowsAtIndexPaths({{0, 31}});
    EXPECT_EQ(rows->measured, (std::vector<int>{31}));
    // Measuring gives 300 again, so nothing on screen moves.
    EXPECT_EQ(onScreen(31), row1);
}

TEST_F(EstimatedTable, APageAddedAtTheEndLeavesTheRowsReadWhereTheyWere)
{
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false);
    // The reader at row 98, 10 points down the screen, row 97 measured above it.
    table->setContentOffset({0, table->contentOffset().y + onScreen(98) - 10});
    // Asserted, since the positions checked below all start from this one.
    ASSERT_EQ(onScreen(98), 10);
    rows->measured.clear();
    rows->count += 20;
    table->reloadData();
    // Row 97 is 300 high and ends where row 98 begins: 10 - 300 = -290.
    EXPECT_EQ(onScreen(97), -290);
    EXPECT_EQ(onScreen(98), 10);
    // The rows in view are asked again; the new page follows the last row, at its estimate until it shows.
    EXPECT_EQ(rows->measured, (std::vector<int>{97, 98, 99}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 100}).minY(), table->rectForRowAtIndexPath({0, 99}).maxY());
    // Row 99 runs from 310 to 610 on screen, so row 100 begins below the 440-point view and has
    // not been measured.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 100}).height(), 50);
    // A row in view whose text changed is measured anew at the next reload.
    rows->heights[99] = 120;
    table->reloadData();
    EXPECT_EQ(onScreen(98), 10);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 99}).height(), 120);
    // Row 99 now ends at 310 + 120 = 430, which brings the top of row 100 into the last 10 points
    // of the view.
    EXPECT_EQ(onScreen(100), 430);
}

TEST_F(EstimatedTable, ARowRedrawnInViewKeepsItsFootWhereItWas)
{
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Bottom, false);
    // Row 97 measured and in view above row 98.
    table->setContentOffset({0, table->contentOffset().y + onScreen(98) - 10});
    ASSERT_EQ(onScreen(98), 10);
    // The top of row 99 is also the foot of row 98: 10 + 300 = 310.
    const double foot = onScreen(99);
    rows->heights[98] = 250; // its time line went
    table->reloadRowsAtIndexPaths({{0, 98}});
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 98}).height(), 250);
    EXPECT_EQ(onScreen(99), foot);
    // The foot stays at 310 while the height drops from 300 to 250, so the row's top comes down
    // from 10 to 60.
    EXPECT_EQ(onScreen(98), 60);
}
