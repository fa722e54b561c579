// The application market: the store lookup it sends, the rows of a good reply,
// a reply the mapping refuses (an empty table without a word), a transport
// failure ("加载失败"), and a tap that opens the product page.
#include "clients/resources/StoreLookupClient.h"
#include "resources/ResourceSuperMarketTableViewCell.h"
#include "resources/ResourceSuperMarketViewController.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StoreProductViewController.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// trackId is taken as Json rather than text because the lookup may carry the id as a number or as
// a string, and the tests send both. The row holds five keys, and the refusal test erases one of
// them to get a row the mapping turns down.
Json storeApp(const std::string& name, Json trackId)
{
    return Json{{"artworkUrl60", "http://127.0.0.1:9/icon.png"}, {"fileSizeBytes", "1024"}, {"version", "2.1"},
        {"trackName", name}, {"trackId", std::move(trackId)}};
}

// Runs the market screen against a loopback server. The route answers with whatever reply holds
// when a request comes in, so a test sets reply first and then calls open().
class AppMarketTest : public ScreenTest {
protected:
    AppMarketTest()
    {
        StoreLookupClient::setBaseAddress(server.url());
        server.route("GET", "/lookup", [this](const auto&) { return LoopbackReply::json(reply); });
    }
    ~AppMarketTest() override
    {
        // Both settings are static and outlive the fixture. Without these resets the next test
        // would inherit a base address whose server is gone, and the product pages asked for here.
        StoreLookupClient::resetBaseAddress();
        platform::StoreProductViewController::reset();
    }

    UiDriver open()
    {
        screen = std::make_shared<ResourceSuperMarketViewController>();
        UiDriver ui = show(screen);
        // The wait is for a count of at least one, so a test that opens the screen again must
        // clear the requests first, or an earlier request ends the wait at once.
        EXPECT_TRUE(MainLoopWait::until([&] { return server.requestCount() >= 1; }));
        // A request counted at the server does not mean its reply has been handled, hence this
        // second wait before callers read the rows.
        EXPECT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        return ui;
    }

    testsupport::LoopbackHttpServer server;
    Json reply;
    std::shared_ptr<ResourceSuperMarketViewController> screen;
};

TEST_F(AppMarketTest, TheLookupOfTheStoreIdentifierListsItsApplications)
{
    // One id is a number and the other a string; both rows must survive the mapping.
    reply = Json{{"resultCount", 2}, {"results", Json::array({storeApp("星桥学苑", 100200300), storeApp("口算", "77")})}};
    UiDriver ui = open();
    const auto request = server.lastRequest();
    EXPECT_EQ(request.path, "/lookup");
    EXPECT_EQ(request.queryValue("id"), StoreLookupClient::storeIdentifier());
    // The comparison above would also hold if both sides were empty, which this rules out.
    EXPECT_FALSE(StoreLookupClient::storeIdentifier().empty());
    EXPECT_EQ(ui.navigationTitle(), "应用超市");
    ASSERT_EQ(screen->arrayList().size(), 2u);
    EXPECT_TRUE(ui.showing("星桥学苑"));
    EXPECT_TRUE(ui.showing("版本:2.1"));
    saveScreenshot("app-market.png");

    ASSERT_TRUE(ui.tap("星桥学苑"));
    const auto& asked = platform::StoreProductViewController::requestedProducts();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "100200300") << "a numeric id arrives as its text";
}

TEST_F(AppMarketTest, ARefusedMappingIsAnEmptyTableAndATransportFailureSaysSo)
{
    Json noSize = storeApp("口算", "77");
    noSize.erase("fileSizeBytes");
    // The cases are no results at all, one good row beside one without its size, and a reply
    // without resultCount. The second shows that a single bad row empties the whole table instead
    // of being dropped alone.
    const Json cases[] = {Json{{"resultCount", 0}, {"results", Json::array()}},
        Json{{"resultCount", 2}, {"results", Json::array({storeApp("星桥学苑", "1"), noSize})}},
        Json{{"results", Json::array({storeApp("星桥学苑", "1")})}}};
    for (const Json& c : cases) {
        reply = c;
        server.clearRequests();
        UiDriver ui = open();
        EXPECT_TRUE(screen->arrayList().empty()) << c.dump();
        EXPECT_FALSE(ui.showsOverlayText("加载失败")) << c.dump();
    }
    server.clearRequests();
    // A closed connection may be tried once more on a fresh one: close both.
    server.enqueue(LoopbackReply::closeConnection());
    server.enqueue(LoopbackReply::closeConnection());
    UiDriver ui = open();
    // An empty table does not tell a failure from a refused mapping, since the cases above end the
    // same way. The overlay text is what separates them.
    EXPECT_TRUE(screen->arrayList().empty());
    EXPECT_TRUE(ui.showsOverlayText("加载失败"));
}

TEST_F(AppMarketTest, AProductPageOpensWhenItLoadsAndClosesWhenDone)
{
    reply = Json{{"resultCount", 1}, {"results", Json::array({storeApp("星桥学苑", "5")})}};
    // The program's skinned bars carry light status-bar text.
    auto& app = platform::Application::sharedApplication();
    // Set before the screen opens, so that both the change to Default and the return to
    // LightContent can be seen.
    app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap("星桥学苑"));
    auto page = screen->productPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->productIdentifier(), "5");
    EXPECT_FALSE(navigation->presentedViewController()) << "nothing shows before the page has loaded";
    // The test plays the store's part: the page is presented only once the load is answered with
    // success.
    ASSERT_TRUE(page->answerLoad(true));
    ui.runPending();
    ui.finishAnimations();
    EXPECT_EQ(navigation->presentedViewController(), page);
    EXPECT_EQ(app.statusBarStyle(), platform::StatusBarStyle::Default) << "dark text on the page's light bar";
    saveScreenshot("app-market-product.png");
    page->done();
    ui.finishAnimations();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(app.statusBarStyle(), platform::StatusBarStyle::LightContent) << "given back";
    // The screen lets go of the page on closing, so the page found after the next tap is a new one
    // whose load can be answered with a failure.
    EXPECT_FALSE(screen->productPage());

    ASSERT_TRUE(ui.tap("星桥学苑"));
    ASSERT_TRUE(screen->productPage());
    ASSERT_TRUE(screen->productPage()->answerLoad(false, "没有此商品"));
    ui.runPending();
    ui.finishAnimations();
    EXPECT_FALSE(navigation->presentedViewController()) << "a page that cannot load shows nothing";
}

TEST_F(AppMarketTest, EveryHostileLookupReplyLeavesTheScreenWorking)
{
    testsupport::HostileReplySweep sweep;
    sweep.route(server, "GET", "/lookup", Json{{"resultCount", 1}, {"results", Json::array({storeApp("星桥学苑", "5")})}});
    sweep.run([&](const std::string&) {
        // A new screen for each reply keeps rows of an earlier one out of the picture. No rows are
        // checked, only that the requests settle and the layout runs through.
        auto market = std::make_shared<ResourceSuperMarketViewController>();
        UiDriver ui = show(market);
        EXPECT_TRUE(testsupport::settleRequests());
        ui.layout();
    });
}

TEST_F(AppMarketTest, TheApplicationCellShowsItsIconAtFiftyPointsWithNameAndVersion)
{
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    auto cell = std::make_shared<ResourceSuperMarketTableViewCell>();
    // The height of 60 leaves 5 points above and below the 50-point icon. Its right edge lies at 5
    // + 50 = 55, so the name must start at 55 or beyond.
    cell->setFrame(platform::Rect(0, 100, 320, 60));
    host->view()->addSubview(cell);
    cell->name->setText("星桥学苑");
    cell->version->setText("版本:5");
    ui.layout();
    EXPECT_EQ(cell->icon->frame(), platform::Rect(5, 5, 50, 50));
    EXPECT_TRUE(ui.shows("星桥学苑"));
    EXPECT_TRUE(ui.shows("版本:5"));
    EXPECT_GE(cell->name->frame().x(), cell->icon->frame().maxX());
}

} // namespace
