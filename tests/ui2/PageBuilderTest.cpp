// Pages are built and laid out off the main loop (PageBuilder) once the
// renderer process showed them within its bounds: an ordinary large page (a
// class's score sheet, a timetable, a long article) shows as a page, what the
// renderer refused shows as its words, and a view that goes while its page is
// built gets nothing.
#include "platform/web/PageBuilder.h"
#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageWork.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/OrdinaryPages.h"
#include "support/ThreadCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <set>
#include <string>
#include <thread>

using namespace platform;

namespace {

std::shared_ptr<WebView> shown(const std::string& html, double width = 320)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, width, 480));
    web->loadHTMLString(html, "");
    EXPECT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr && AwaitedAnswers::count() == 0; },
        MainLoopWait::kRendererAnswerTimeout));
    return web;
}

} // namespace

#if HS_SIZE_BOUND_CASES
// Pages whose building or layout takes the engine more than a turn of the main
// loop may: each shows as the page it is, laid out whole.
TEST(PageBuilder, OrdinaryLargePagesShowAsPages)
{
    struct Case {
        const char* what;
        std::string html;
        int rows; // lines the page has at least, each at least a line high
        std::string first, last;
        int tables;
    };
    const Case cases[] = {
        {"a table of 500 rows and 8 columns", testsupport::scoreSheet(500, 8), 500, "第1行", "第500行", 1},
        {"a table of 1,000 rows and 4 columns", testsupport::scoreSheet(1000, 4), 1000, "第1行", "第1000行", 1},
        {"a score sheet of 2,000 rows and 8 columns", testsupport::scoreSheet(2000, 8), 2000, "第1行", "第2000行", 1},
        {"a long article", testsupport::longArticle(), 300, "家长会通知", "第300段", 0},
        {"a grid of 2,000 rows beside a cell spanning them",
            "<table><tr><td rowspan=2000>跨</td><td>第1行</td></tr>"
                + testsupport::repeated("<tr><td>行</td></tr>", 1998) + "<tr><td>第2000行</td></tr></table>",
            2000, "第1行", "第2000行", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto web = shown(c.html);
        const auto& page = web->page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->fallback(), std::nullopt);
        EXPECT_EQ(page->notice(), "");
        const std::string text = page->text();
        EXPECT_EQ(text.find(HtmlBounds::kTooMuchNotice), std::string::npos);
        EXPECT_NE(text.find(c.first), std::string::npos);
        EXPECT_NE(text.find(c.last), std::string::npos);
        EXPECT_EQ(page->nesting().tables, c.tables);
        // Laid out whole: every row a line high at least, and the scroll view
        // as tall as the page.
        EXPECT_GE(page->size().height, c.rows * 16.0);
        EXPECT_EQ(web->scrollView()->contentSize().height, page->size().height);
        // Drawn on the main loop from the page handed over: its top shows ink.
        const auto pixels = ViewRenderer::renderPixels(*web, 1);
        const auto ink = std::count_if(pixels.argb.begin(), pixels.argb.end(),
            [](std::uint32_t argb) { return ((argb >> 8) & 0xff) < 128; });
        EXPECT_GT(ink, 100);
    }
}
#endif

#if HS_SIZE_BOUND_CASES
// A score sheet styled as a spreadsheet exports it (striped rows, a header, a
// first and a last row set apart) costs what its size costs: each shows as
// the page it is, its stripes drawn, and a tap on it restyles within a tap's work.
TEST(PageBuilder, StyledScoreSheetsShowAsStripedPages)
{
    for (const int rows : {500, 1000, 3000}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        auto web = shown(testsupport::styledScoreSheet(rows, 5));
        const auto& page = web->page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->fallback(), std::nullopt);
        EXPECT_EQ(page->notice(), "");
        const std::string text = page->text();
        EXPECT_NE(text.find("第1行"), std::string::npos);
        EXPECT_NE(text.find("第" + std::to_string(rows) + "行"), std::string::npos);
        EXPECT_GE(page->size().height, rows * 16.0);
        const auto colours = [&] {
            const auto pixels = ViewRenderer::renderPixels(*web, 1);
            std::set<std::uint32_t> seen;
            for (const std::uint32_t argb : pixels.argb)
                seen.insert(argb & 0xffffff);
            return seen;
        };
        const auto drawn = colours();
        EXPECT_TRUE(drawn.count(testsupport::kStripeRGB)) << "the even rows are striped";
        EXPECT_TRUE(drawn.count(0x2f5d8a)) << "the header is coloured";
        // A tap on a row (lit while pressed) is within a tap's work; the page stays a page.
        page->tap(Point{60, 60});
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(page->notice(), "");
        EXPECT_EQ(web->page(), page);
        EXPECT_LE(page->mostTapWork(), PageWork::kMaxTapUnits);
    }
}
#endif

// A page laid out at another width is laid out again there, off the main loop,
// and shows at that width.
TEST(PageBuilder, ANewWidthLaysThePageOutAgain)
{
    auto web = shown(testsupport::longArticle());
    ASSERT_NE(web->page(), nullptr);
    const double tall = web->page()->size().height;
    web->setFrame(Rect(0, 0, 200, 480));
    web->layoutSubviews();
    ASSERT_TRUE(MainLoopWait::until([&] { return web->page()->size().width <= 200 && AwaitedAnswers::count() == 0; },
        MainLoopWait::kRendererAnswerTimeout));
    EXPECT_GT(web->page()->size().height, tall); // narrower, so longer
    EXPECT_EQ(web->page()->fallback(), std::nullopt);
}

// What the renderer process refused is still its words, under the notice of why.
TEST(PageBuilder, APageTheRendererRefusedIsItsWords)
{
    struct Case {
        const char* what;
        std::string html;
        HtmlBounds::Fallback why;
        const char* notice;
    };
    const Case cases[] = {
        {"a style sheet the engine cannot read", "<style>@media ({</style><p>读不了的页面</p>",
            HtmlBounds::Fallback::Unreadable, HtmlBounds::kUnreadableNotice},
        {"a descendant rule of seven parts over 60 nested divs", testsupport::descendantRulePage(6, 60),
            HtmlBounds::Fallback::TooMuch, HtmlBounds::kTooMuchNotice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto web = shown(c.html);
        ASSERT_NE(web->page(), nullptr);
        EXPECT_EQ(web->page()->fallback(), c.why);
        EXPECT_EQ(web->page()->notice(), c.notice);
    }
}

// A web view closed while its page is being built, or once it is built and
// not yet handed over, gets nothing: the building stops or its page is
// dropped, and nothing is awaited any more.
// A picture of the page on its way is awaited as the page is: a shot taken
// meanwhile (a screen test's, a walk's) waits for it, and the page shows it
// before the count falls (a notice's shot showed the page without it).
TEST(PageBuilder, APicturesDownloadIsAwaitedUntilThePageShowsIt)
{
    testsupport::LoopbackHttpServer server;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> asked{false};
    const auto png = Image::fromPixels(40, 90, std::vector<std::uint8_t>(40 * 90 * 4, 200))->pngData();
    server.route("GET", "/notice.png", [&](const testsupport::RecordedRequest&) {
        asked = true;
        opened.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return testsupport::LoopbackReply::text(std::string(png.begin(), png.end()), "image/png");
    });
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString("<img src=\"" + server.url() + "/notice.png\"><p>公告内容</p>", "");
    ASSERT_TRUE(MainLoopWait::until([&] { return asked.load() && web->page() != nullptr; },
        MainLoopWait::kRendererAnswerTimeout));
    const double without = web->page()->size().height;
    EXPECT_GT(AwaitedAnswers::count(), 0) << "the picture on its way is awaited";
    open.set_value();
    // As a shot waits: no answer awaited, no picture being decoded.
    ASSERT_TRUE(MainLoopWait::until([] { return AwaitedAnswers::count() == 0 && Image::backgroundDecodes() == 0; },
        MainLoopWait::kRendererAnswerTimeout));
    EXPECT_GE(web->page()->size().height, without + 40) << "the page shows the picture once nothing is awaited";
}

TEST(PageBuilder, AViewClosedWhileItsPageIsBuiltGetsNothing)
{
    for (const bool whileBuilding : {true, false}) {
        SCOPED_TRACE(whileBuilding ? "closed while the page is built" : "closed before it is handed over");
        std::promise<void> closed;
        std::shared_future<void> released = closed.get_future().share();
        std::atomic<bool> began = false;
        PageBuilder::whileBuildingForTests([&began, released] {
            began = true;
            released.wait();
        });
        struct Release {
            std::promise<void>& closed;
            bool done = false;
            ~Release()
            {
                if (!done)
                    closed.set_value();
                PageBuilder::whileBuildingForTests(nullptr);
            }
        } release{closed};
        const int builtBefore = PageBuilder::built();
        const int abandonedBefore = PageBuilder::abandoned();
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        web->loadHTMLString(testsupport::scoreSheet(2000, 8), "");
        std::weak_ptr<WebView> gone = web;
        ASSERT_TRUE(MainLoopWait::until([&] { return began.load(); }, MainLoopWait::kRendererAnswerTimeout));
        if (whileBuilding) {
            web.reset();
            release.done = true;
            closed.set_value();
        } else {
            release.done = true;
            closed.set_value();
            // Built on its thread while the main loop waits; then the view goes.
            while (PageBuilder::built() == builtBefore)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(web->page(), nullptr);
            web.reset();
        }
        EXPECT_TRUE(gone.expired());
        EXPECT_TRUE(MainLoopWait::until([] { return AwaitedAnswers::count() == 0; }, MainLoopWait::kRendererAnswerTimeout));
        if (whileBuilding) {
            EXPECT_EQ(PageBuilder::abandoned(), abandonedBefore + 1);
            EXPECT_EQ(PageBuilder::built(), builtBefore);
        } else {
            EXPECT_EQ(PageBuilder::built(), builtBefore + 1);
        }
    }
}
