// The month calendar's days and choices, the tree table's expand and
// collapse, and the expandable table's sub-rows, driven as a person uses them.
#include "support/UiDriver.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/ExpandableTableView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MonthCalendarView.h"
#include "platform/ui/TreeTableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Puts one view on a screen, shows the screen in a window, works it through UiDriver taps or
// direct calls, then compares the view's state with the lists that the screen's callbacks filled.
// A screen is its own view's delegate and, for the tree and the table, its data source too. The
// view is built in viewDidLoad, so rows must be in the screen before showInWindow, and the view
// pointer can be used only after it. The calendar tests also depend on a global clock and time
// zone, which their fixture sets and clears.
struct CalendarScreen : ViewController, MonthCalendarDelegate {
    std::shared_ptr<MonthCalendarView> calendar;
    std::vector<int> switchedTo;
    std::vector<double> heights;
    std::vector<double> chosen;

    void viewDidLoad() override
    {
        calendar = std::make_shared<MonthCalendarView>();
        calendar->setDelegate(sharedAs<CalendarScreen>());
        // The height is asked of the calendar itself because it depends on how many week rows the
        // month needs.
        calendar->setFrame(Rect(0, 20, 320, calendar->calendarHeight()));
        view()->addSubview(calendar);
    }
    // Logs the month and height of every switch in order, so a test can check both how often the
    // calendar reported and what it said last.
    void calendarSwitchedToMonth(MonthCalendarView&, int month, double height, bool) override
    {
        switchedTo.push_back(month);
        heights.push_back(height);
    }
    void calendarDateSelected(MonthCalendarView&, double date) override { chosen.push_back(date); }
};

// The calendar opens on the month of the current time, so the tests need a fixed now: 10 February
// 2024, inside a leap February.
struct Calendar : ::testing::Test {
    void SetUp() override
    {
        // The zone comes before the clock, so that the text is parsed under the same zone in which
        // chosen days are later formatted.
        DateFormat::setTimeZone("Asia/Shanghai");
        WallClock::set(*DateFormat::parse("2024-02-10 09:30", "yyyy-MM-dd HH:mm"));
    }
    void TearDown() override
    {
        // Clock and zone are static settings that outlive the test; left in place they would leak
        // into whichever test runs next in this process.
        WallClock::clear();
        DateFormat::setTimeZone("");
    }
    // Filters the grid by its in-month flag and keeps grid order. With false it gives the leading
    // days of the previous month followed by the trailing days of the next one.
    static std::vector<int> daysOf(const MonthCalendarView& c, bool inMonth)
    {
        std::vector<int> out;
        for (auto& cell : c.cells())
            if (cell.inMonth == inMonth)
                out.push_back(cell.day.day);
        return out;
    }
};

TEST_F(Calendar, ALeapFebruaryHasTwentyNineDaysFromThursday)
{
    auto screen = std::make_shared<CalendarScreen>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    // Valid only now: showInWindow has loaded the view, and viewDidLoad made the calendar.
    auto& c = *screen->calendar;
    EXPECT_EQ(c.monthTitle(), "2024年2月");
    EXPECT_TRUE(ui.showing("2024年2月"));
    const auto days = daysOf(c, true);
    // Stops the test here on a wrong count, since back() on an empty vector is undefined.
    ASSERT_EQ(days.size(), 29u);
    EXPECT_EQ(days.back(), 29);
    // 1 February 2024 is a Thursday: Sunday 28 January to Wednesday 31 fill the first week.
    EXPECT_EQ(c.cells()[0].day, (CalendarDay{2024, 1, 28}));
    // Columns count from 0 on Sunday, so Thursday is cell 4.
    EXPECT_EQ(c.cells()[4].day, (CalendarDay{2024, 2, 1}));
    // Four leading days and 29 of February make 33 cells, which round up to 35, or five rows.
    EXPECT_EQ(c.numberOfWeeks(), 5);
    // The two cells left over after 33 are 1 and 2 March.
    EXPECT_EQ(c.cells().back().day, (CalendarDay{2024, 3, 2}));
    // The leap rule from each side: 2023 is not divisible by 4, 2000 is divisible by 400, and 1900
    // is divisible by 100 but not by 400.
    EXPECT_EQ(MonthCalendarView::daysInMonth(2023, 2), 28);
    EXPECT_EQ(MonthCalendarView::daysInMonth(2000, 2), 29);
    EXPECT_EQ(MonthCalendarView::daysInMonth(1900, 2), 28);
}

TEST_F(Calendar, AMonthStartingOnSundayBeginsItsFirstRow)
{
    auto screen = std::make_shared<CalendarScreen>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto& c = *screen->calendar;
    c.showMonth(2024, 9); // 1 September 2024 is a Sunday
    // Weekdays are numbered from 1 for Sunday, unlike the cell columns, which start at 0.
    EXPECT_EQ(MonthCalendarView::weekdayOf({2024, 9, 1}), 1);
    EXPECT_EQ(c.cells()[0].day, (CalendarDay{2024, 9, 1}));
    EXPECT_TRUE(c.cells()[0].inMonth);
    // No leading cells and 30 days leave five cells to fill, again 35 in all.
    EXPECT_EQ(c.numberOfWeeks(), 5);
    EXPECT_EQ(daysOf(c, false), (std::vector<int>{1, 2, 3, 4, 5})); // October's first week days
    // February 2015 starts on Sunday and fills exactly four weeks.
    c.showMonth(2015, 2);
    EXPECT_EQ(c.numberOfWeeks(), 4);
    EXPECT_TRUE(daysOf(c, false).empty());
    // The last reported height is for this month: 44 + 20 above the grid plus four rows of 44, so
    // 240. A five-row month would be 44 taller.
    EXPECT_DOUBLE_EQ(screen->heights.back(), 44 + 20 + 4 * 44);
}

// Walks from February to March, back through February and January, and over the year's edge into
// December 2023; the marking and choosing steps below rely on ending in that month.
TEST_F(Calendar, ArrowsSwitchMonthsAndATapChoosesADay)
{
    auto screen = std::make_shared<CalendarScreen>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto& c = *screen->calendar;
    ASSERT_TRUE(ui.tapId("calendar.next"));
    EXPECT_TRUE(ui.showing("2024年3月"));
    ASSERT_TRUE(ui.tapId("calendar.previous"));
    ASSERT_TRUE(ui.tapId("calendar.previous"));
    EXPECT_EQ(c.currentMonth(), 1);
    // Going back from January must lower the year as well as wrap the month to 12.
    ASSERT_TRUE(ui.tapId("calendar.previous"));
    EXPECT_EQ(c.currentYear(), 2023);
    EXPECT_EQ(c.currentMonth(), 12);
    // Four taps give four reports. The opening February is not among them, so the first display is
    // not counted as a switch.
    EXPECT_EQ(screen->switchedTo, (std::vector<int>{3, 2, 1, 12}));

    // 40 is no day of December and is dropped, while 1 and 5 stay.
    c.markDates({1, 5, 40});
    EXPECT_EQ(c.markedDays(), (std::set<int>{1, 5}));
    // "31" shows once in December (the grid's January days are 1 to 6).
    ASSERT_TRUE(ui.tap("31"));
    // Guards the index below, and shows that one tap reports one choice.
    ASSERT_EQ(screen->chosen.size(), 1u);
    // A chosen day arrives as a moment in time, namely midnight at its start in the fixture's
    // zone.
    EXPECT_EQ(DateFormat::format(screen->chosen[0], "yyyy-MM-dd HH:mm"), "2023-12-31 00:00");
    // The selected day is handed out by pointer, so it is checked for null before it is read.
    ASSERT_NE(c.selectedDay(), nullptr);
    EXPECT_EQ(*c.selectedDay(), (CalendarDay{2023, 12, 31}));
    // A greyed day of the next month does not choose anything.
    auto greyed = ui.findAll("6");
    // December 2023 starts on a Friday: five leading cells and 31 days make 36, so six January
    // days fill the grid to 42. The first "6" is December's and the second January's.
    ASSERT_EQ(greyed.size(), 2u);
    ui.tap(*greyed[1]);
    EXPECT_EQ(screen->chosen.size(), 1u);

    // Goes back to the month of the fixed clock and drops the marks, not just the page shown.
    c.reset();
    EXPECT_EQ(c.monthTitle(), "2024年2月");
    EXPECT_TRUE(c.markedDays().empty());
}

// A tree of classes and their pupils, as the family-number page holds it.
struct Node {
    std::string name;
    // Children are shared pointers because the tree table passes items around as TreeItem handles,
    // which the callbacks cast back to Node.
    std::vector<std::shared_ptr<Node>> children;
};

// Serves the nodes to the tree and logs selections. It must be filled before it is shown, because
// viewDidLoad already loads the rows.
struct TreeScreen : ViewController, TreeTableDataSource, TreeTableDelegate {
    std::vector<std::shared_ptr<Node>> top;
    std::shared_ptr<TreeTableView> tree;
    std::vector<std::string> selected;

    void viewDidLoad() override
    {
        tree = std::make_shared<TreeTableView>(Rect(0, 22, 320, 500));
        tree->setDataSource(sharedAs<TreeScreen>());
        tree->setDelegate(sharedAs<TreeScreen>());
        tree->setRowHeight(47);
        view()->addSubview(tree);
        // Comes last, once the data source and row height that the load relies on are set.
        tree->reloadData();
    }
    int numberOfChildrenOfItem(TreeTableView&, const TreeItem& item) override
    {
        // A null item stands for the invisible root, whose children are the top-level nodes.
        return static_cast<int>(item ? std::static_pointer_cast<Node>(item)->children.size() : top.size());
    }
    TreeItem childOfItem(TreeTableView&, int index, const TreeItem& item) override
    {
        return item ? std::static_pointer_cast<Node>(item)->children[index] : top[index];
    }
    TableViewCell::Ptr cellForItem(TreeTableView& t, const TreeItem& item, const TreeNodeInfo&) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "cell");
        cell->textLabel().setText(std::static_pointer_cast<Node>(item)->name);
        return cell;
    }
    int indentationLevelForRowForItem(TreeTableView&, const TreeItem&, const TreeNodeInfo& info) override
    {
        // Three levels for each step down: a class gets 0 and a pupil 3.
        return 3 * info.depth;
    }
    void didSelectRowForItem(TreeTableView&, const TreeItem& item, const TreeNodeInfo& info) override
    {
        // Packs name, depth and place among siblings into one string, so 李四, second child of a top
        // item, becomes "李四@1#1".
        selected.push_back(std::static_pointer_cast<Node>(item)->name + "@" + std::to_string(info.depth) + "#"
            + std::to_string(info.positionInSiblings));
    }
};

// Takes both arguments by value and moves them in, which lets a whole tree be written as nested
// calls.
std::shared_ptr<Node> node(std::string name, std::vector<std::shared_ptr<Node>> children = {})
{
    return std::make_shared<Node>(Node{std::move(name), std::move(children)});
}

TEST(TreeTable, TapsExpandAndCollapseAndReloadCollapsesEverything)
{
    auto screen = std::make_shared<TreeScreen>();
    screen->top = {node("一年级一班", {node("张三"), node("李四")}), node("二年级二班", {node("王五")})};
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto& tree = *screen->tree;
    EXPECT_EQ(tree.numberOfRows(), 2);
    EXPECT_TRUE(ui.notShowing("张三"));

    ASSERT_TRUE(ui.tap("一年级一班"));
    // Two classes plus the two pupils that opened under the first.
    EXPECT_EQ(tree.numberOfRows(), 4);
    EXPECT_TRUE(ui.showing("张三"));
    EXPECT_TRUE(ui.showing("李四"));
    EXPECT_TRUE(tree.isExpanded(screen->top[0]));
    // The open pupils take rows 1 and 2, pushing the second class from row 1 to row 3.
    EXPECT_EQ(tree.rowForItem(screen->top[1]), 3);
    auto cell = tree.cellForItem(screen->top[0]->children[1]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->indentationLevel(), 3);

    ASSERT_TRUE(ui.tap("李四"));
    ASSERT_TRUE(ui.tap("二年级二班"));
    // The pupil has no children, so that tap only selects; the second class adds one row to the
    // four.
    EXPECT_EQ(tree.numberOfRows(), 5);
    // Taps that expand an item are reported as selections too, in the order they were made.
    EXPECT_EQ(screen->selected, (std::vector<std::string>{"一年级一班@0#0", "李四@1#1", "二年级二班@0#1"}));

    ASSERT_TRUE(ui.tap("一年级一班"));
    // Five rows less the two pupils; the second class stays open.
    EXPECT_EQ(tree.numberOfRows(), 3);
    EXPECT_TRUE(ui.notShowing("张三"));
    EXPECT_TRUE(ui.showing("王五"));

    // A child added later shows when the item opens again; a reload closes all.
    screen->top[1]->children.push_back(node("赵六"));
    tree.reloadData();
    EXPECT_EQ(tree.numberOfRows(), 2);
    // True means the call opened the row. The next two calls return false, one because the item is
    // already open and one because a new node is not part of the tree.
    EXPECT_TRUE(tree.expandRowForItem(screen->top[1]));
    EXPECT_TRUE(ui.showing("赵六"));
    EXPECT_FALSE(tree.expandRowForItem(screen->top[1]));
    EXPECT_FALSE(tree.expandRowForItem(node("不在树上")));
}

// The class address book's shape: groups whose members open beneath them.
struct BookScreen : ViewController, ExpandableTableDataSource, ExpandableTableDelegate {
    // Title and member names of each group; the position in this vector is the row number that
    // every callback uses.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::shared_ptr<ExpandableTableView> table;
    std::vector<std::string> chosen;

    void viewDidLoad() override
    {
        table = std::make_shared<ExpandableTableView>(Rect(0, 20, 320, 500));
        table->setDataSource(sharedAs<BookScreen>());
        table->setDelegate(sharedAs<BookScreen>());
        view()->addSubview(table);
        table->reloadData();
    }
    // The section number is ignored, so this source suits a table with a single section.
    int numberOfRowsInSection(ExpandableTableView&, int) override { return static_cast<int>(groups.size()); }
    int numberOfSubRowsAtIndexPath(ExpandableTableView&, const IndexPath& ip) override
    {
        return static_cast<int>(groups[ip.row].second.size());
    }
    TableViewCell::Ptr cellForRowAtIndexPath(ExpandableTableView&, const IndexPath& ip) override
    {
        auto cell = std::make_shared<ExpandableTableViewCell>(TableViewCellStyle::Value1, "group");
        cell->textLabel().setText(groups[ip.row].first);
        // A group without members is marked not expandable, which is what keeps it closed when
        // tapped.
        cell->setExpandable(!groups[ip.row].second.empty());
        return cell;
    }
    TableViewCell::Ptr cellForSubRowAtIndexPath(ExpandableTableView&, const SubRowPath& p) override
    {
        auto cell = std::make_shared<TableViewCell>();
        // Sub-rows count from 1 while the vector counts from 0. Without the minus one the first
        // name would be skipped and the last read would run past the end.
        cell->textLabel().setText(groups[p.row].second[p.subRow - 1]);
        return cell;
    }
    void didSelectRowAtIndexPath(ExpandableTableView&, const IndexPath& ip) override
    {
        chosen.push_back("row " + std::to_string(ip.row));
    }
    void didSelectSubRowAtIndexPath(ExpandableTableView&, const SubRowPath& p) override
    {
        chosen.push_back("sub " + std::to_string(p.row) + "." + std::to_string(p.subRow));
    }
};

TEST(ExpandableTable, RowsOpenToShowSubRowsNumberedFromOne)
{
    auto screen = std::make_shared<BookScreen>();
    screen->groups = {{"老师", {"王老师", "李老师"}}, {"空组", {}}, {"家长", {"张爸爸"}}};
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto& table = *screen->table;
    EXPECT_TRUE(ui.notShowing("王老师"));

    ASSERT_TRUE(ui.tap("老师"));
    EXPECT_TRUE(table.isExpanded(IndexPath::forRow(0, 0)));
    EXPECT_TRUE(ui.showing("李老师"));
    ASSERT_TRUE(ui.tap("李老师"));
    ASSERT_TRUE(ui.tap("空组")); // not expandable: selected, nothing opens
    EXPECT_FALSE(table.isExpanded(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(ui.tap("家长"));
    ASSERT_TRUE(ui.tap("张爸爸"));
    // Plain rows count from 0 and sub-rows from 1, so 李老师, second in the first group, is "sub
    // 0.2".
    EXPECT_EQ(screen->chosen, (std::vector<std::string>{"row 0", "sub 0.2", "row 1", "row 2", "sub 2.1"}));
    // The inner table sees one flat list: three groups, two teachers and one parent.
    EXPECT_EQ(table.tableView()->numberOfRowsInSection(0), 6);

    ASSERT_TRUE(ui.tap("老师"));
    EXPECT_TRUE(ui.notShowing("王老师"));
    EXPECT_TRUE(ui.showing("张爸爸"));
    // A reload keeps open rows that still have sub-rows.
    screen->groups[2].second.clear();
    table.reloadData();
    // Its only member is gone, so the row cannot stay open, although it was open before the
    // reload.
    EXPECT_FALSE(table.isExpanded(IndexPath::forRow(2, 0)));
    // The first group was closed by the tap above, so only the three group rows remain.
    EXPECT_EQ(table.tableView()->numberOfRowsInSection(0), 3);
}

} // namespace
