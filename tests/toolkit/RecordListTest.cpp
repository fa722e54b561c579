// The list screen base with a record type of its own: first page on load,
// load-more, refresh to page 1, the empty state, stale rows and stale pages.
#include "ToolkitClients.h"

#include "screenkit/RecordListVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include <gtest/gtest.h>

#include <map>

using namespace hs;

using namespace platform;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Drives a paged list screen against a fake server that answers "getitems" page by page. The
// screen's `requestPage` sends through the toolkit client and counts each reply before handing it
// to the base class, and the tests wait on that count before they look at rows, page number and
// footer text. Because the count rises even for a reply the base then discards, a test can tell a
// dropped page from one that has not come yet. The fixture owns the screen, so its records stay
// readable throughout a test.
class ItemListScreen : public RecordListVC<Item> {
public:
    // Replies that came back for this screen, dropped ones included.
    std::shared_ptr<int> arrivals = std::make_shared<int>(0);
    std::vector<std::string> selected;
    std::vector<int> failedPages;

    ItemListScreen() { setEmptyText("暂无内容"); }

protected:
    // Matches what `pages()` sends: three items make a full page, while the single item of page 3
    // is a short one and ends the list.
    int pageSize() const override { return 3; }
    TableViewCell::Ptr cellForRecord(TableView& table, const Item& item, int) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("item");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "item");
        // Set for new and reused cells alike, since a reused cell may still carry the title of
        // another row.
        cell->textLabel().setText(item.title);
        return cell;
    }
    void didSelectRecord(const Item& item, int) override { selected.push_back(item.title); }
    HttpRequestOperation::Ptr requestPage(int page, PageDone done) override
    {
        // `arrivals` is captured as a shared pointer by value, so the counter stays valid for a
        // reply that comes back after the screen has gone.
        return ToolkitClient::sharedClient().getItems(
            page, [arrivals = arrivals, done](ServiceResult<Page> result) {
                ++*arrivals;
                done(std::move(result));
            });
    }
    void pageFailed(int page, const CallError&) override { failedPages.push_back(page); }
};

// Pages 1 and 2 hold three items, page 3 one; `delays` holds seconds per page.
testsupport::FakeCommandServer::Handler pages(std::map<std::string, double> delays = {})
{
    // The handler keeps its own copy of `delays`, because it runs long after this function has
    // returned.
    return [delays](const ServiceCommand& command) {
        const std::string page = command.field("page");
        Json list = Json::array();
        const int count = page == "3" ? 1 : 3;
        for (int i = 0; i < count; ++i)
            list.push_back({{"title", "第" + page + "页-" + std::to_string(i)}});
        LoopbackReply reply = LoopbackReply::json({{"result", "1"}, {"list", list}});
        // A page without an entry keeps the reply's default delay.
        if (auto it = delays.find(page); it != delays.end())
            reply.delaySeconds = it->second;
        return reply;
    };
}

class RecordListTest : public ScreenTest {
protected:
    std::shared_ptr<ItemListScreen> screen = std::make_shared<ItemListScreen>();

    // `count` is the total since the screen was made, not since the last wait, so a test passes 1,
    // 2, 3 in turn. The comparison is exact: waiting for a number already passed fails. Pending
    // main-loop work is run afterwards so that the rows are up to date when the caller looks.
    bool arrived(int count)
    {
        bool ok = MainLoopWait::until([&] { return *screen->arrivals == count; });
        ui().runPending();
        return ok;
    }
    // A finger pulls the list up beyond its end (three rows are shorter than the
    // screen) and lets go: the load-more footer asks for the next page.
    void pullUp(UiDriver& driver)
    {
        UiMotion(driver).drag(*screen->tableView(), 0, -70);
        driver.advance(1);
    }
    std::string footerText() const { return screen->loadMoreFooter()->statusLabel()->text(); }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& item : screen->records())
            out.push_back(item.title);
        return out;
    }
};

TEST_F(RecordListTest, FirstPageLoadMoreAndRefresh)
{
    terminal.on("getitems", pages());
    UiDriver driver = show(screen);
    ASSERT_TRUE(arrived(1));
    EXPECT_TRUE(driver.showing("第1页-2"));
    EXPECT_FALSE(driver.shows("暂无内容"));
    EXPECT_EQ(screen->currentPage(), 1);

    EXPECT_EQ(footerText(), "上拉加载更多...");

    pullUp(driver);
    ASSERT_TRUE(arrived(2));
    // Page 2 is appended to page 1: 3 + 3 = 6 titles, with index 3 the first of the new page.
    EXPECT_EQ(titles().size(), 6u);
    EXPECT_EQ(titles()[3], "第2页-0");
    EXPECT_FALSE(screen->loadMoreFooter()->isLoading());
    // Six rows may reach below the screen: the next pull goes from the end.
    screen->tableView()->setContentOffset(screen->tableView()->maximumContentOffset());
    pullUp(driver);
    ASSERT_TRUE(arrived(3));
    // 3 + 3 + 1 = 7; the one-item page is shorter than the page size of 3, which is how the screen
    // learns that nothing follows.
    EXPECT_EQ(titles().size(), 7u);
    EXPECT_FALSE(screen->hasMorePages());
    EXPECT_FALSE(screen->loadMoreFooter()->isLoading());
    EXPECT_EQ(footerText(), "没有更多数据了");

    // After a short page, load-more asks for nothing.
    screen->tableView()->setContentOffset(screen->tableView()->maximumContentOffset());
    pullUp(driver);
    // Called directly as well, so the refusal is shown for the method and not just for the
    // gesture.
    screen->loadNextPage();
    driver.runPending();
    EXPECT_EQ(terminal.commands("getitems").size(), 3u);
    EXPECT_EQ(footerText(), "没有更多数据了");

    // Back to the top first, since a downward drag refreshes only from there.
    screen->tableView()->setContentOffset(Point{0, 0});
    UiMotion(driver).drag(*screen->tableView(), 0, 80); // pull-to-refresh
    EXPECT_TRUE(screen->loading());
    ASSERT_TRUE(arrived(4));
    // A refresh replaces the seven records instead of adding to them, and makes load-more
    // available again.
    EXPECT_EQ(titles(), (std::vector<std::string>{"第1页-0", "第1页-1", "第1页-2"}));
    EXPECT_TRUE(screen->hasMorePages());
    EXPECT_EQ(terminal.lastCommand().field("page"), "1");
    EXPECT_FALSE(screen->loading());
    EXPECT_EQ(footerText(), "上拉加载更多...");
}

TEST_F(RecordListTest, AnEmptyFirstPageShowsTheEmptyText)
{
    terminal.on("getitems", Json{{"result", "1"}, {"list", Json::array()}});
    UiDriver driver = show(screen);
    ASSERT_TRUE(arrived(1));
    EXPECT_TRUE(driver.showing("暂无内容"));
}

TEST_F(RecordListTest, SelectionReachesTheRecordAndStaleRowsAreIgnored)
{
    terminal.on("getitems", pages());
    UiDriver driver = show(screen);
    ASSERT_TRUE(arrived(1));
    ASSERT_TRUE(driver.tap("第1页-1"));
    EXPECT_EQ(screen->selected, std::vector<std::string>{"第1页-1"});

    // A row index left over from a longer list.
    TableView& table = *screen->tableView();
    // The list has rows 0 to 2 in section 0. The three calls try a row past the end, a negative
    // row and a section that does not exist; none may add to `selected`.
    screen->didSelectRowAtIndexPath(table, IndexPath{0, 7});
    screen->didSelectRowAtIndexPath(table, IndexPath{0, -1});
    screen->didSelectRowAtIndexPath(table, IndexPath{1, 0});
    EXPECT_EQ(screen->selected.size(), 1u);
    // A stale row still yields a cell, with an empty title, so the table never gets a null one.
    EXPECT_EQ(screen->cellForRowAtIndexPath(table, IndexPath{0, 7})->textLabel().text(), "");
}

TEST_F(RecordListTest, ALatePageOfAnOlderRequestIsDropped)
{
    terminal.on("getitems", pages());
    UiDriver driver = show(screen);
    ASSERT_TRUE(arrived(1));

    // Installed after the first page has loaded: page 2 now takes 0.4 s while page 1 is answered
    // at once, which puts the replies in the opposite order to the requests.
    terminal.on("getitems", pages({{"2", 0.4}}));
    screen->loadNextPage(); // page 2, answered late
    screen->startLoading(); // page 1 again replaces it
    // First load, repeated page 1 and late page 2 make three. Waiting for all of them matters,
    // because a check after the second would pass before the old page had its chance to do harm.
    ASSERT_TRUE(arrived(3));
    EXPECT_EQ(terminal.commands("getitems").size(), 3u);
    EXPECT_EQ(titles(), (std::vector<std::string>{"第1页-0", "第1页-1", "第1页-2"}));
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_FALSE(driver.shows("第2页-0"));
}

TEST_F(RecordListTest, AFailedPageKeepsTheRecordsShown)
{
    terminal.on("getitems", pages());
    UiDriver driver = show(screen);
    ASSERT_TRUE(arrived(1));
    // A well-formed reply whose result is not 1, so the call fails as refused rather than on the
    // network.
    terminal.on("getitems", Json{{"result", "0"}, {"desc", "服务器忙"}});
    pullUp(driver);
    ASSERT_TRUE(arrived(2));
    // The hook is told the page that was asked for, 2, while `currentPage()` stays on the last
    // page that loaded.
    EXPECT_EQ(screen->failedPages, std::vector<int>{2});
    EXPECT_EQ(titles().size(), 3u);
    EXPECT_EQ(screen->currentPage(), 1);
    // The footer has to leave its loading state on failure too, or it would go on showing a
    // request that has ended.
    EXPECT_FALSE(screen->loadMoreFooter()->isLoading());
    EXPECT_EQ(footerText(), "上拉加载更多...");
}

} // namespace
