// Line breaks in a page as a person reads it: every <br> ends a line, so two
// in a row leave a blank line between the paragraphs of a notice.
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// The height of the page as a web view on screen shows it.
double shownHeight(const std::string& html)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    auto web = std::make_shared<WebView>(screen->view()->bounds());
    screen->view()->addSubview(web);
    web->loadHTMLString(html, "");
    EXPECT_TRUE(MainLoopWait::until([&] { return web->page() != nullptr; }, MainLoopWait::kRendererAnswerTimeout));
    UiDriver(window).layout();
    EXPECT_TRUE(UiDriver(window).isOnScreen(*web));
    return web->page() ? web->page()->size().height : 0;
}

} // namespace

TEST(WebViewLines, EveryBreakEndsALineSoTwoLeaveABlankLine)
{
    const double none = shownHeight("<p>时间：周六</p>");
    const double one = shownHeight("<p>时间：周六<br/>地点：礼堂</p>");
    const double two = shownHeight("<p>时间：周六<br/><br/>地点：礼堂</p>");
    const double three = shownHeight("<p>时间：周六<br/><br/><br/>地点：礼堂</p>");
    const double line = one - none;
    EXPECT_GT(line, 10) << "the second line";
    EXPECT_NEAR(two - one, line, 2) << "a blank line between them";
    EXPECT_NEAR(three - two, line, 2) << "two blank lines";
    // A break after words ends their line only, however many lines follow.
    const double lines = shownHeight("<p>时间：周六<br/>地点：礼堂<br/>主持：王老师</p>");
    EXPECT_NEAR(lines - one, line, 2) << "three lines, none blank";
}
