// The topic article list: its first page keyed by the chosen city, the city
// list, pages appended until a short one, a pull dropping a running load-more,
// and the article it opens.
#include "NewsScreenFixture.h"

#include "clients/news/FADiskCache.h"
#include "clients/news/ZXHTTPClient.h"
#include "news/FALoadMoreTableViewFooter.h"
#include "news/ZXContentViewController.h"
#include "news/ZXListViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/TableView.h"
#include "support/UiMotion.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kPagePath = "/cms/client/gettopicinfolist";

class NewsListTest : public NewsScreenTest {
protected:
    UiDriver open(size_t expectedRequests = 1)
    {
        screen = std::make_shared<ZXListViewController>();
        screen->setCid(1002925);
        screen->setTitle("教师风采");
        UiDriver ui = show(screen);
        EXPECT_TRUE(settled(expectedRequests));
        ui.finishAnimations();
        return ui;
    }
    bool settled(size_t count)
    {
        return waitForRequests(kPagePath, count) && MainLoopWait::until([&] { return !screen->isLoading(); });
    }
    // A row of the city list (the bar's button may show the same name).
    bool tapCity(UiDriver& ui, int row)
    {
        auto list = screen->cityList();
        auto cell = list ? list->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, row}) : nullptr;
        return cell && ui.tap(*cell);
    }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& item : screen->records())
            out.push_back(item.msg_title);
        return out;
    }

    std::shared_ptr<ZXListViewController> screen;
};

TEST_F(NewsListTest, TheFirstPageIsAskedAtOnceAndStoredUnderTheChosenCity)
{
    pages[1] = page(3);
    UiDriver ui = open();
    EXPECT_EQ(screen->cityButton()->currentTitle(), "全省");
    EXPECT_EQ(news.lastRequest().formValue("pages"), "1");
    EXPECT_EQ(news.lastRequest().formValue("topic_id"), "1002925");
    EXPECT_TRUE(ui.shows("教育新闻第3篇"));
    EXPECT_TRUE(FADiskCache::objectForKey(ZXHTTPClient::topicPageCacheKey(1002925, 10)));
    saveScreenshot("news-list.png");

    // Another city: the same request again, stored under that city's key and remembered.
    ASSERT_TRUE(ui.tapId("city"));
    ui.finishAnimations();
    ASSERT_TRUE(screen->cityList() && screen->cityList()->isShown());
    saveScreenshot("news-cities.png");
    pages[1] = page(2, 50);
    ASSERT_TRUE(tapCity(ui, 1));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(screen->cityButton()->currentTitle(), "南京");
    EXPECT_EQ(news.lastRequest().form(),
        (platform::FormFields{
            {"topic_id", "1002925"}, {"site_id", "1002901"}, {"page_size", "25"}, {"pages", "1"}}));
    EXPECT_EQ(FADiskCache::objectForKey(ZXHTTPClient::topicPageCacheKey(1002925, 11)), page(2, 50));
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey(ZXListViewController::kCityKey),
        (Json{{"ID", 11}, {"Name", "南京"}}));

    // The chosen city again changes nothing.
    ASSERT_TRUE(ui.tapId("city"));
    ui.finishAnimations();
    ASSERT_TRUE(tapCity(ui, 1));
    ui.runPending();
    EXPECT_EQ(requests(kPagePath), 2u);
    EXPECT_FALSE(screen->cityList()->isShown());
}

TEST_F(NewsListTest, AStoredCityOpensItsOwnStoredPageWithoutANetwork)
{
    platform::UserDefaults::standard().setObject(
        ZXListViewController::kCityKey, Json{{"ID", 13}, {"Name", "徐州"}});
    FADiskCache::storeObject(page(2, 70), ZXHTTPClient::topicPageCacheKey(1002925, 13));
    FADiskCache::storeObject(page(4, 80), ZXHTTPClient::topicPageCacheKey(1002925, 10));
    news.route("POST", kPagePath,
        [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/html", 500); });
    UiDriver ui = open();
    EXPECT_EQ(screen->cityButton()->currentTitle(), "徐州");
    EXPECT_EQ(titles(), (std::vector<std::string>{"教育新闻第70篇", "教育新闻第71篇"}));

    // A city never read finds nothing, and another city's page is not used.
    ASSERT_TRUE(ui.tapId("city"));
    ui.finishAnimations();
    ASSERT_TRUE(tapCity(ui, 2));
    ASSERT_TRUE(settled(2));
    EXPECT_TRUE(titles().empty()) << "the other city's rows are not shown for this one";
}

TEST_F(NewsListTest, PagesAreAppendedUntilOneBringsFewerThanTwentyFive)
{
    pages[1] = page(25);
    pages[2] = page(3, 26);
    UiDriver ui = open();
    ASSERT_EQ(screen->records().size(), 25u);
    EXPECT_TRUE(screen->hasMorePages());
    screen->loadNextPage();
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(news.lastRequest().formValue("pages"), "2");
    EXPECT_EQ(screen->records().size(), 28u);
    EXPECT_EQ(titles().back(), "教育新闻第28篇");
    EXPECT_FALSE(screen->hasMorePages());
    screen->loadNextPage();
    ui.runPending();
    EXPECT_EQ(requests(kPagePath), 2u) << "no page after the last";
    EXPECT_FALSE(FADiskCache::objectForKey(news.url(std::string(kPagePath)))) << "later pages are not stored";
}

TEST_F(NewsListTest, TheNextPageLoadsByItselfNearTheEndShowingItsFooter)
{
    pages[1] = page(25);
    pages[2] = page(25, 26);
    UiDriver ui = open();
    ASSERT_EQ(screen->records().size(), 25u);
    auto footer = screen->loadMoreFooterView();
    ASSERT_TRUE(footer);
    auto table = screen->tableView();
    EXPECT_EQ(table->tableFooterView(), footer);
    EXPECT_TRUE(footer->enable());
    EXPECT_EQ(footer->loadMorePoint(), 200);
    EXPECT_TRUE(footer->messageLabel()->isHidden());

    // Scrolled by a finger to where more than 200 points are left: nothing yet.
    const double end = table->contentSize().height - table->bounds().height();
    UiMotion motion(ui);
    motion.drag(*table, 0, -(end - 400));
    ui.finishAnimations();
    EXPECT_EQ(requests(kPagePath), 1u) << "offset " << table->contentOffset().y << " of " << end;
    EXPECT_TRUE(footer->messageLabel()->isHidden());

    // Within 200 points of the end: "正在加载" and page 2, asked once.
    motion.drag(*table, 0, table->contentOffset().y - (end - 150));
    EXPECT_FALSE(footer->messageLabel()->isHidden());
    EXPECT_TRUE(footer->indicator()->isAnimating());
    // Further down, the footer under the last row comes into view.
    motion.drag(*table, 0, -120);
    EXPECT_TRUE(ui.shows("正在加载"));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(news.lastRequest().formValue("pages"), "2");
    EXPECT_EQ(screen->records().size(), 50u);
    EXPECT_EQ(requests(kPagePath), 2u) << "one page for the whole zone";
    ui.runPending();
    EXPECT_TRUE(footer->messageLabel()->isHidden()) << "the spinner rests once the page is shown";
}

TEST_F(NewsListTest, AShortListNeverLoadsMore)
{
    pages[1] = page(25);
    UiDriver ui = open();
    auto table = screen->tableView();
    // A short page 1 (a pull reads it) leaves the list shorter than the screen.
    pages[1] = page(3);
    screen->reloadFirstPage();
    ASSERT_TRUE(settled(2));
    ASSERT_EQ(screen->records().size(), 3u);
    ASSERT_LT(table->contentSize().height, table->bounds().height());
    UiMotion motion(ui);
    motion.drag(*table, 0, -150);
    ui.finishAnimations();
    table->setContentOffset(platform::Point(0, 0), false);
    EXPECT_FALSE(screen->needLoadMore());
    EXPECT_FALSE(screen->loadMoreFooterView()->enable()) << "a short page is the last";
    EXPECT_TRUE(screen->loadMoreFooterView()->messageLabel()->isHidden());
    ui.runPending();
    EXPECT_EQ(requests(kPagePath), 2u);

    // Even a full page that does not fill the table is not in the zone at
    // offset 0: the offset must be above 0.
    auto footer = std::make_shared<FALoadMoreTableViewFooter>(platform::Rect(0, 0, 320, 60));
    footer->setTableView(table);
    footer->setEnable(true);
    table->setContentOffset(platform::Point(0, 0), false);
    EXPECT_FALSE(footer->needLoadMore());
    footer->setEnable(false);
    EXPECT_FALSE(footer->needLoadMore()) << "a disabled footer never asks";
}

TEST_F(NewsListTest, APullDropsALoadMoreThatIsStillRunning)
{
    pages[1] = page(25);
    UiDriver ui = open();
    // Page 2 answers late; the pull's page 1 later still, so page 2's reply has
    // come back by the time page 1 is shown.
    news.route("POST", kPagePath, [](const testsupport::RecordedRequest& request) {
        auto reply = testsupport::LoopbackReply::json(
            request.formValue("pages") == "2" ? NewsScreenTest::page(5, 26) : NewsScreenTest::page(25, 100));
        reply.delaySeconds = request.formValue("pages") == "2" ? 0.2 : 0.5;
        return reply;
    });
    screen->loadNextPage();
    ASSERT_TRUE(waitForRequests(kPagePath, 2));
    screen->reloadFirstPage();
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(screen->records().size(), 25u);
    EXPECT_EQ(titles().front(), "教育新闻第100篇");
    EXPECT_TRUE(testsupport::settleRequests());
    EXPECT_EQ(screen->records().size(), 25u);
}

TEST_F(NewsListTest, ARowOpensItsArticle)
{
    pages[1] = page(2);
    article = {{"result", 1}, {"info_title", "教育新闻第2篇"}, {"info_time", "2026-09-01 08:00"},
        {"info_content", "正文"}};
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap("教育新闻第2篇"));
    ui.finishAnimations();
    auto page = ui.topScreenAs<ZXContentViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->dict().msg_id, "2");
    EXPECT_EQ(ui.navigationTitle(), "详情");
}

} // namespace
