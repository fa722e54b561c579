// The base screen's pull-down refresh header and pull-up load-more footer on a
// table, pulled by a finger and driven by the screen.
#include "ShellFixture.h"

#include "screenkit/HuoDongBaseVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/UiMotion.h"

using namespace hs;

using namespace platform;

namespace {

// Pulls a thirty-row table with synthetic touches, or starts and stops refreshing through the
// screen, then reads back run counts, texts and insets. The page installs the header and footer on
// its table as its view loads, and its two refresh hooks just count, so a refresh stays on until a
// test stops it. The fixture shows the page before the test body runs, because header() and
// footer() find their views through the table, which is null until the view has loaded.
class ListPage : public HuoDongBaseVC, public TableViewDataSource {
public:
    std::shared_ptr<TableView> table;
    int headerRuns = 0;
    int footerRuns = 0;

    void viewDidLoad() override
    {
        HuoDongBaseVC::viewDidLoad();
        table = std::make_shared<TableView>(view()->bounds());
        // The page is its own data source and is passed on as a shared pointer, so a shared
        // pointer must own it by the time its view loads, as the make_shared in SetUp ensures.
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(sharedAs<ListPage>()));
        view()->addSubview(table);
        setupHeaderRefreshWithTableView(*table);
        setupFooterRefreshWithTableView(*table);
        // Comes after the data source is set: the rows loaded here give the content height from
        // which the load-more test works out its end offset.
        table->reloadData();
    }
    void headerRereshing() override { ++headerRuns; }
    void footerRereshing() override { ++footerRuns; }

    // Enough rows to make the content taller than the table; with too few, the end offset in the
    // load-more test would not be positive and its ASSERT_GT would stop it.
    int numberOfRowsInSection(TableView&, int) override { return 30; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
};

class BaseScreenRefreshTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        page = std::make_shared<ListPage>();
        show(page);
    }
    std::shared_ptr<PullRefreshView> header()
    {
        return PullRefreshView::of(*page->table, PullRefreshView::Kind::Header);
    }
    std::shared_ptr<PullRefreshView> footer()
    {
        return PullRefreshView::of(*page->table, PullRefreshView::Kind::Footer);
    }

    std::shared_ptr<ListPage> page;
};

TEST_F(BaseScreenRefreshTest, PullingDownPastTheHeaderRefreshesUntilTheScreenStopsIt)
{
    UiDriver ui(window);
    UiMotion finger(ui);
    EXPECT_EQ(header()->text(), "下拉可以刷新了");

    finger.drag(*page->table, 0, 40); // not far enough
    ui.advance(1);
    EXPECT_EQ(page->headerRuns, 0);

    // The touches are sent one by one, not through finger.drag, so that the header's text can be
    // read while the finger is still down.
    Point start = finger.centreOf(*page->table);
    ui.touch(TouchPhase::Began, start);
    // Ten moves of 25 points: i = 1 is 25 below the start, i = 10 is 250.
    for (int i = 1; i <= 10; ++i)
        ui.touch(TouchPhase::Moved, Point{start.x, start.y + 25.0 * i});
    EXPECT_EQ(header()->text(), "松开马上刷新了");
    ui.touch(TouchPhase::Moved, Point{start.x, start.y + 40}); // back up: not far enough now
    EXPECT_EQ(header()->text(), "下拉可以刷新了");
    // The finger passes the threshold a second time here, yet one run is counted below: the
    // release starts the refresh, not the crossing.
    ui.touch(TouchPhase::Moved, Point{start.x, start.y + 250});
    ui.touch(TouchPhase::Ended, Point{start.x, start.y + 250});
    ui.advance(1);
    EXPECT_EQ(page->headerRuns, 1);
    EXPECT_TRUE(header()->isRefreshing());
    EXPECT_TRUE(ui.shows("正在刷新中"));

    page->headerStopRereshing(*page->table);
    ui.advance(1);
    EXPECT_FALSE(header()->isRefreshing());
    EXPECT_FALSE(ui.shows("正在刷新中"));
    EXPECT_EQ(page->table->contentInset().top, 0);
}

TEST_F(BaseScreenRefreshTest, StartAndStopFromTheScreen)
{
    UiDriver ui(window);
    page->headerStopRereshing(*page->table); // not refreshing: nothing changes
    EXPECT_EQ(page->table->contentInset().top, 0);
    EXPECT_EQ(header()->text(), "下拉可以刷新了");

    // The second start finds the header refreshing already and changes nothing: one run is counted
    // and the inset is one kHeight, not two.
    page->headerStartRereshing(*page->table);
    page->headerStartRereshing(*page->table);
    EXPECT_EQ(page->headerRuns, 1);
    EXPECT_EQ(page->table->contentInset().top, PullRefreshView::kHeight);

    // The header is still refreshing at this point, so the footer is shown to start and stop
    // independently of it.
    page->footerStartRereshing(*page->table);
    EXPECT_EQ(page->footerRuns, 1);
    EXPECT_EQ(footer()->text(), "正在加载中");
    page->footerStopRereshing(*page->table);
    EXPECT_EQ(footer()->text(), "上拉可以加载更多数据了");
    EXPECT_EQ(page->table->contentInset().bottom, 0);
}

TEST_F(BaseScreenRefreshTest, PullingUpPastTheEndLoadsMore)
{
    UiDriver ui(window);
    UiMotion finger(ui);
    // The offset at which the last row meets the table's lower edge. With content 1320 high in a
    // table of 480, for example, it would be 840.
    double end = page->table->contentSize().height - page->table->bounds().height();
    ASSERT_GT(end, 0);
    page->table->setContentOffset(Point{0, end});
    ui.layout();
    // A negative distance moves the finger up, which pulls the content past its end and away from
    // the header, so headerRuns must stay 0.
    finger.drag(*page->table, 0, -250);
    ui.advance(1);
    EXPECT_EQ(page->footerRuns, 1);
    EXPECT_TRUE(footer()->isRefreshing());
    EXPECT_EQ(page->headerRuns, 0);
}

} // namespace
