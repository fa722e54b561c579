// What pages cost the main loop once the renderer process has answered for
// them: a step of one page a turn (building it, laying it out, laying it out
// again for its pictures), however many pages answer at once, and no step over
// a turn's share of work (a page over it is shown as its words).
#include "platform/web/PageTurns.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageRenderer.h"
#include "platform/web/PageWork.h"
#include "platform/web/WebView.h"
#include "support/HostilePages.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

std::string page(int row)
{
    return "<p>第" + std::to_string(row) + "行 " + testsupport::repeated("讨论的内容 ", 20) + "</p>";
}

} // namespace

// Twenty rows of web views whose pages the renderer answers for together: a
// turn of the main loop builds one page or lays one out, never more, and every
// row shows its page in the end.
TEST(PageTurns, PagesAnsweredTogetherAreBuiltAndLaidOutOneStepATurn)
{
    const int answeredBefore = PageRenderer::shared().answered();
    std::vector<std::shared_ptr<WebView>> rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(std::make_shared<WebView>(Rect(0, 0, 320, 120)));
        rows.back()->loadHTMLString(page(i), "");
    }
    const auto shown = [&] {
        return std::count_if(
            rows.begin(), rows.end(), [](const auto& row) { return row->page() != nullptr; });
    };
    // The renderer's answers wait for the main loop, which is busy elsewhere
    // until all twenty are in: the next turn runs them all.
    const auto backstop = std::chrono::steady_clock::now()
        + std::chrono::duration<double>(MainLoopWait::kRendererAnswerTimeout);
    while (PageRenderer::shared().answered() < answeredBefore + 20
        && std::chrono::steady_clock::now() < backstop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(PageRenderer::shared().answered(), answeredBefore + 20);
    long before = shown();
    int turns = 0;
    while (shown() < 20 && turns < 200) {
        const std::size_t steps = PageTurns::waiting();
        RunLoop::main().runOnce(0.05);
        ++turns;
        const long now = shown();
        EXPECT_LE(now - before, 1) << "pages shown in one turn";
        // A turn took at most one step (a step may ask for the next one).
        EXPECT_GE(PageTurns::waiting() + 1, steps) << "steps taken in one turn";
        before = now;
    }
    EXPECT_EQ(shown(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(
            rows[std::size_t(i)]->page()->text().find("第" + std::to_string(i) + "行"), std::string::npos);
}

// A page whose heaviest step took the renderer more than a turn's share of
// work is shown as its words: the main loop's steps of it stay within the share.
TEST(PageTurns, APageOverATurnsShareOfWorkShowsAsItsWords)
{
    struct Case {
        const char* what;
        std::string html;
        std::string notice;
    };
    const Case cases[] = {
        // 1.8 million units: once 0.1 s of a turn, and near two seconds for the
        // fuzz target's 7 KB of them.
        {"sixty-five tables nested, each as wide as the page",
            testsupport::repeated("<table width=100% border=1><tr><td width=50%>一 two 三</td><td>", 65)
                + "最深处",
            HtmlBounds::kTooMuchNotice},
        // 1.4 million units: a third of a second of a turn.
        {"a grid of 2,000 rows beside a cell spanning them",
            "<table><tr><td rowspan=2000>跨</td></tr>"
                + testsupport::repeated("<tr><td>行</td><td>格</td></tr>", 2000) + "</table>最深处",
            HtmlBounds::kTooMuchNotice},
        // 7 million units: within a page's work, over a turn's share.
        {"a descendant rule of five parts over 60 nested divs", testsupport::descendantRulePage(4, 60),
            HtmlBounds::kTooMuchNotice},
        // 0.6 million units: within a turn's share.
        {"a descendant rule of four parts over 60 nested divs", testsupport::descendantRulePage(3, 60), ""},
        {"a plain page", "<p>最深处</p>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        web->loadHTMLString(c.html, "");
        ASSERT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr && PageTurns::waiting() == 0; },
            MainLoopWait::kRendererAnswerTimeout));
        EXPECT_LE(web->page()->mostWork(), PageWork::kMaxTurnUnits);
        EXPECT_EQ(web->page()->notice(), c.notice);
        EXPECT_NE(web->page()->text().find("最深处"), std::string::npos);
    }
}
