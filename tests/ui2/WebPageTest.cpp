// Web views fetch, lay out and draw pages served by a loopback server; taps on
// links ask the delegate; nothing but http and https is ever fetched, and a
// page with a file base reads pictures of that folder alone.
#include "support/BuildPaths.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// A picture of one colour, red unless said otherwise.
std::string webPagePngOf(int w, int h, std::uint8_t red = 220, std::uint8_t blue = 0)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 2] = blue;
        rgba[i + 3] = 255;
    }
    auto bytes = Image::fromPixels(w, h, rgba)->pngData();
    return {bytes.begin(), bytes.end()};
}

// A heading at the top, a red picture under it, white space, then a link.
const char* kPage = R"(<html><head><title>活动通知</title>
<style>body { margin: 0 } h1 { margin: 0; height: 60px; font-size: 40px; color: #000 }
img.pic { display: block } .gap { height: 140px } a { display: block; font-size: 30px; height: 40px }
</style><script>document.body.innerHTML = "";</script></head>
<body><h1>家长会通知</h1><img class="pic" src="pic.png" width="80" height="40"><div class="gap"></div>
<a href="next.html">下一页</a><a href="file:///etc/passwd" style="height: 60px">本机文件</a>
<img src="file:///etc/passwd"><img src="ftp://127.0.0.1/x.png"></body></html>)";

struct Watcher : WebViewDelegate {
    std::vector<std::string> log;
    int finished = 0;
    bool allowLinks = true;
    bool shouldStartLoadWithRequest(WebView&, const HttpRequest& r, WebViewNavigationType type) override
    {
        log.push_back("should-start " + r.url + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        return type != WebViewNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidFinishLoad(WebView& w) override
    {
        ++finished;
        log.push_back("did-finish " + w.pageTitle());
    }
    void didFailLoadWithError(WebView&, const NetError& e) override
    {
        log.push_back("did-fail " + std::to_string(e.code));
    }
};

struct Counts {
    int dark = 0;
    int red = 0;
    int blue = 0;
};

// Pixel statistics of a region of the web view (points, drawn at scale 1).
Counts countIn(const ViewRenderer::Pixels& p, int top, int bottom, int left = 0, int right = 320)
{
    Counts c;
    for (int y = std::max(0, top); y < std::min(p.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(p.width, right); ++x) {
            const std::uint32_t v = p.argb[size_t(y) * size_t(p.width) + size_t(x)];
            const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            c.dark += r < 90 && g < 90 && b < 90;
            c.red += r > 180 && g < 60 && b < 60;
            c.blue += b > 120 && r < 90 && g < 120;
        }
    return c;
}

struct WebPageFixture : testing::Test {
    LoopbackHttpServer server;
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
    std::shared_ptr<Window> window;

    void SetUp() override
    {
        server.route("GET", "/news/page.html",
            [](const auto&) { return LoopbackReply::text(kPage, "text/html; charset=utf-8"); });
        server.route("GET", "/news/pic.png",
            [](const auto&) { return LoopbackReply::text(webPagePngOf(8, 4), "image/png"); });
        server.route("GET", "/news/next.html",
            [](const auto&) { return LoopbackReply::text("<title>第二页</title><p>二</p>", "text/html"); });
        auto screen = std::make_shared<ViewController>();
        screen->view()->addSubview(web);
        window = UiDriver::showInWindow(screen);
        web->setDelegate(watcher);
    }

    bool requested(const std::string& path) const
    {
        for (const auto& r : server.requests())
            if (r.path == path)
                return true;
        return false;
    }
};

} // namespace

TEST_F(WebPageFixture, APageIsFetchedLaidOutAndDrawnWithItsPicture)
{
    web->loadURL(server.url("/news/page.html"));
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 0; }));
    EXPECT_EQ(web->pageTitle(), "活动通知");
    EXPECT_TRUE(requested("/news/pic.png"));
    EXPECT_EQ(server.requestCount(), 2u); // no file:// or ftp:// picture was fetched
    EXPECT_EQ(web->page()->picturesPending(), 0);
    // The script stayed text: the heading is still there.
    EXPECT_NE(web->page()->text().find("家长会通知"), std::string::npos);
    EXPECT_GE(web->scrollView()->contentSize().height, 300);

    const auto pixels = ViewRenderer::renderPixels(*web, 1);
    EXPECT_GT(countIn(pixels, 0, 60).dark, 300); // the heading's strokes
    const Counts picture = countIn(pixels, 60, 100, 0, 80);
    EXPECT_GT(picture.red, 80 * 40 * 9 / 10); // the picture, scaled to its box
    EXPECT_EQ(countIn(pixels, 60, 100, 90, 320).red, 0);
    const Counts gap = countIn(pixels, 110, 235);
    EXPECT_EQ(gap.dark + gap.red + gap.blue, 0); // nothing in the white gap
    EXPECT_GT(countIn(pixels, 240, 280).blue, 100); // the link's blue text
}

TEST_F(WebPageFixture, TappedLinksAskTheDelegateAndOnlyWebAddressesLoad)
{
    web->loadURL(server.url("/news/page.html"));
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 0; }));
    UiDriver driver(window);

    // Refused by the delegate: the page stays.
    watcher->allowLinks = false;
    watcher->log.clear();
    driver.tapAt(web->convertPointToView(Point{40, 258}, nullptr));
    EXPECT_EQ(
        watcher->log, (std::vector<std::string>{"should-start " + server.url("/news/next.html") + " link"}));
    EXPECT_EQ(web->pageTitle(), "活动通知");

    // A local file link is asked about, then refused as no web address.
    watcher->allowLinks = true;
    watcher->log.clear();
    driver.tapAt(web->convertPointToView(Point{40, 310}, nullptr));
    EXPECT_EQ(
        watcher->log, (std::vector<std::string>{"should-start file:///etc/passwd link", "did-fail -1000"}));

    // Allowed: the next page loads and shows.
    watcher->log.clear();
    driver.tapAt(web->convertPointToView(Point{40, 258}, nullptr));
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 1; }));
    EXPECT_EQ(web->pageTitle(), "第二页");
    EXPECT_TRUE(web->canGoBack());
    // A tap on white space is no link.
    watcher->log.clear();
    driver.tapAt(web->convertPointToView(Point{200, 400}, nullptr));
    EXPECT_TRUE(watcher->log.empty());
}

TEST_F(WebPageFixture, TheDriverMayEndALoadFirstAndWhatArrivesLaterOnlyShows)
{
    web->loadHTMLString("<title>本地</title><p>你好</p><img src=\"pic.png\">", server.url("/news/"));
    EXPECT_TRUE(web->isLoading());
    EXPECT_TRUE(web->finishLoad("驱动"));
    ASSERT_TRUE(MainLoopWait::until([&] { return web->page() && web->page()->picturesPending() == 0; }));
    // Until the page's own load has ended and its answers have run: a second end would have come.
    ASSERT_TRUE(MainLoopWait::untilSettled(MainLoopWait::kRendererAnswerTimeout));
    EXPECT_EQ(watcher->finished, 1); // reported once, by the driver
    EXPECT_EQ(web->pageTitle(), "驱动");
    EXPECT_TRUE(requested("/news/pic.png"));
}

// A notice page as screens will show them, through a scenario: the screenshot
// is kept with the build's others for a look by eye.
TEST_F(WebPageFixture, AScenarioShowsTheRenderedPage)
{
    server.route("GET", "/notice.html", [](const auto&) {
        return LoopbackReply::text(R"(<html><head><title>活动通知</title><style>
body { margin: 12px; font-size: 15px; color: #333 } h2 { color: #c0392b; margin: 4px 0 8px }
.meta { color: #888; font-size: 12px } table { border-collapse: collapse; width: 100% }
td { border: 1px solid #ccc; padding: 4px } .box { background: #eef6ff; padding: 8px; margin: 8px 0 }
</style></head><body><h2>春季家长会通知</h2><p class="meta">发布：王老师　2026-03-12</p>
<img src="news/pic.png" width="296" height="60">
<p>各位家长：本周五下午三点在学校礼堂召开<b>全体家长会</b>，请准时参加。</p>
<div class="box">议程：<ul><li>班主任介绍本学期安排</li><li>任课老师交流</li><li>家长提问</li></ul></div>
<table><tr><td>时间</td><td>周五 15:00</td></tr><tr><td>地点</td><td>学校礼堂</td></tr></table>
<p><a href="news/next.html">查看下一页</a></p></body></html>)",
            "text/html; charset=utf-8");
    });
    web->setFrame(Rect(0, 20, 320, 548));
    web->loadURL(server.url("/notice.html"));
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 0; })); // pictures too
    const std::string out = testsupport::screenshotDirectory();
    ScenarioRunner runner(out);
    const auto result = runner.run("wait 春季家长会通知\nscreenshot web-page.png\n");
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / "web-page.png"));
    EXPECT_EQ(web->pageTitle(), "活动通知");
}

// HTML text given with a file base shows the pictures of the base's own folder;
// no address that leaves it (by "..", escapes, links, another host or an
// absolute path) is read, and a pipe in the folder is not waited on.
TEST_F(WebPageFixture, AFileBaseShowsPicturesOfItsOwnFolderAlone)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(AppPaths::home()) / "Library" / "Emotions";
    const fs::path outside = fs::path(AppPaths::home()) / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    ASSERT_TRUE(FileSystem::writeAtomically((folder / "blue.png").string(), webPagePngOf(4, 4, 0, 220), 0644));
    ASSERT_TRUE(FileSystem::writeAtomically((outside / "red.png").string(), webPagePngOf(4, 4), 0644));
    fs::create_symlink(outside / "red.png", folder / "link.png");
    fs::create_directory_symlink(outside, folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);

    const std::string base = "file://" + folder.string() + "/";
    const std::vector<std::string> refused = {"../../outside/red.png", "%2e%2e/%2E%2E/outside/red.png",
        "file://" + (outside / "red.png").string(), "file://127.0.0.1" + (folder / "blue.png").string(),
        "link.png", "sub/red.png", "pipe.png", "missing.png"};
    auto picture = [](const std::string& src) {
        return "<img src=\"" + src + "\" width=\"40\" height=\"40\" style=\"display:block\">";
    };
    std::string html = "<body style=\"margin:0\">" + picture("blue.png");
    for (const auto& src : refused)
        html += picture(src);
    html += picture("file://" + folder.string() + "/blue.png") + "</body>";

    web->loadHTMLString(html, base);
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 0; }));
    EXPECT_EQ(web->baseURL(), base);
    EXPECT_EQ(server.requestCount(), 0u);
    const auto& page = web->page();
    for (const auto& src : refused)
        EXPECT_EQ(page->picture(page->resolve(src)), nullptr) << src;

    const auto pixels = ViewRenderer::renderPixels(*web, 1);
    EXPECT_GT(countIn(pixels, 0, 40, 0, 40).blue, 40 * 40 * 9 / 10);
    const int last = 40 * int(refused.size() + 1);
    EXPECT_GT(countIn(pixels, last, last + 40, 0, 40).blue, 40 * 40 * 9 / 10); // an absolute address inside
    EXPECT_EQ(countIn(pixels, 40, last).blue, 0);
    EXPECT_EQ(countIn(pixels, 0, 480).red, 0);
}

TEST_F(WebPageFixture, APictureOrFilmAddressShowsThePictureOrThePlayer)
{
    const std::string png = webPagePngOf(640, 320);
    server.route("GET", "/works/typed.png", [&](const auto&) { return LoopbackReply::text(png, "image/png"); });
    // Servers also send pictures as bytes of no particular type: known by their first bytes.
    server.route("GET", "/works/file", [&](const auto&) { return LoopbackReply::text(png, "application/octet-stream"); });
    std::string film(76, '\0'); // an MP4's first box, of no type named
    film.replace(4, 8, "ftypmp42");
    server.route("GET", "/works/film", [&](const auto&) { return LoopbackReply::text(film, ""); });
    for (const char* path : {"/works/typed.png", "/works/file"}) {
        SCOPED_TRACE(path);
        const int before = watcher->finished;
        web->loadURL(server.url(path));
        ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > before; }));
        ASSERT_NE(web->page(), nullptr);
        EXPECT_NE(web->page()->picture(server.url(path)), nullptr);
        EXPECT_EQ(web->page()->text().find("PNG"), std::string::npos) << "no bytes shown as text";
        EXPECT_EQ(web->movie(), nullptr);
        // Fitted to the width: the red picture, twice as wide as the view, fills it across.
        const auto pixels = ViewRenderer::renderPixels(*web, 1);
        EXPECT_GT(countIn(pixels, 0, 150).red, 320 * 150 * 9 / 10);
    }
    EXPECT_EQ(server.requestCount(), 2u) << "each picture fetched once";

    web->loadURL(server.url("/works/film"));
    ASSERT_TRUE(MainLoopWait::until([&] { return web->movie() != nullptr; }));
    EXPECT_EQ(web->movie()->contentURL(), server.url("/works/film"));
    EXPECT_EQ(web->movie()->view()->superview(), web.get());
    // Another load puts the player away.
    web->loadHTMLString("<p>文字</p>", "");
    EXPECT_EQ(web->movie(), nullptr);
}

// Text keeps the margins a page gives its pictures, whether a picture floats
// beside the text, stands inside a line or above a paragraph: no stroke of a
// character lies between a picture and the edge of its margin.
TEST_F(WebPageFixture, TextKeepsThePicturesMarginsAwayFromIt)
{
    web->loadHTMLString(R"(<html><head><style>
body { margin: 0; font-size: 20px; line-height: 24px; color: #000 }
.left { float: left; margin: 0 12px 6px 0 } .right { float: right; margin: 0 0 6px 12px }
.inline { margin: 0 10px; vertical-align: middle } .above { display: block; margin-bottom: 14px }
</style></head><body>
<div style="height: 120px"><img class="left" src="pic.png" width="60" height="60">家长会通知家长会通知家长会通知家长会通知家长会通知家长会通知家长会通知</div>
<div style="height: 120px"><img class="right" src="pic.png" width="60" height="60">家长会通知家长会通知家长会通知家长会通知家长会通知家长会通知家长会通知</div>
<div style="height: 40px">通知<img class="inline" src="pic.png" width="40" height="20">通知</div>
<img class="above" src="pic.png" width="80" height="30">家长会通知
</body></html>)",
        server.url("/news/"));
    ASSERT_TRUE(MainLoopWait::until([&] { return watcher->finished > 0; }));
    ASSERT_EQ(web->page()->picturesPending(), 0);
    const auto pixels = ViewRenderer::renderPixels(*web, 1);
    // Each picture is where its box says, and the text beside it came.
    EXPECT_GT(countIn(pixels, 0, 60, 0, 60).red, 60 * 60 * 9 / 10);
    EXPECT_GT(countIn(pixels, 0, 60, 80, 320).dark, 200);
    EXPECT_GT(countIn(pixels, 120, 180, 260, 320).red, 60 * 60 * 9 / 10);
    EXPECT_GT(countIn(pixels, 120, 180, 0, 240).dark, 200);
    // Nothing in the margins: right of the left float, left of the right one.
    EXPECT_EQ(countIn(pixels, 0, 66, 60, 72).dark, 0);
    EXPECT_EQ(countIn(pixels, 120, 186, 248, 260).dark, 0);
    // The inline picture: 10 points of white on either side within its line.
    const Counts line = countIn(pixels, 240, 280);
    EXPECT_GT(line.red, 40 * 20 * 9 / 10);
    EXPECT_GT(line.dark, 50);
    int pictureLeft = 320, pictureRight = 0, textNearestLeft = 0, textNearestRight = 320;
    for (int x = 0; x < 320; ++x) {
        const Counts column = countIn(pixels, 240, 280, x, x + 1);
        if (column.red > 0) {
            pictureLeft = std::min(pictureLeft, x);
            pictureRight = std::max(pictureRight, x + 1);
        }
    }
    for (int x = 0; x < 320; ++x) {
        const Counts column = countIn(pixels, 240, 280, x, x + 1);
        if (column.dark > 0 && x < pictureLeft)
            textNearestLeft = std::max(textNearestLeft, x + 1);
        if (column.dark > 0 && x >= pictureRight)
            textNearestRight = std::min(textNearestRight, x);
    }
    EXPECT_GE(pictureLeft - textNearestLeft, 10);
    EXPECT_GE(textNearestRight - pictureRight, 10);
    // The picture above a line: 14 points of white below it.
    EXPECT_GT(countIn(pixels, 280, 310, 0, 80).red, 80 * 30 * 9 / 10);
    EXPECT_EQ(countIn(pixels, 310, 324).dark, 0);
    EXPECT_GT(countIn(pixels, 324, 350).dark, 50);
}
