// Pages whose work the bounds and the work counter do not see (the parser
// comparing attributes, spans that make huge grids, blanks and characters
// that each become an element, decoded pictures arriving by the thousand):
// the renderer process parses, lays them out and draws them under its limits
// of processor time and memory, while the main loop goes on answering; one it
// cannot finish is shown as its words.
#include "platform/web/PageRenderer.h"
#include "platform/crypto/Base64.h"
#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageRendererWire.h"
#include "platform/web/PageWork.h"
#include "platform/web/WebView.h"
#include "support/BuildPaths.h"
#include "support/HostilePictures.h"
#include "support/MainLoopWait.h"
#include "support/ThreadCheck.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace platform;

namespace {

#if HS_SIZE_BOUND_CASES
std::string repeat(const std::string& part, int times)
{
    std::string out;
    out.reserve(part.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

std::string spannedCells(const char* span, long value, int cells)
{
    return "<table><tr>" + repeat("<td " + std::string(span) + "=" + std::to_string(value) + ">x</td>", cells)
        + "</tr></table>";
}

std::string rowspansThenRows(int n)
{
    return "<table><tr>" + repeat("<td rowspan=65534>x</td>", n) + "</tr>" + repeat("<tr><td>y</td></tr>", n)
        + "</table>";
}

std::string distinctAttributes(int n)
{
    std::string tag = "<div";
    for (int i = 0; i < n; ++i)
        tag += " a" + std::to_string(i) + "=1";
    return tag + ">text</div>";
}

std::string manyDeclarations()
{
    std::string sheet = "<style>p{";
    for (int i = 0; i < 90000; ++i)
        sheet += "color:red;";
    return sheet + "}</style>" + repeat("<p>x</p>", 1000);
}

std::string classRules()
{
    std::string sheet = "<style>";
    for (int i = 0; i < 100000; ++i)
        sheet += ".c" + std::to_string(i) + "{color:red}";
    return sheet + "</style>" + repeat("<div class=c1>x</div>", 20000);
}

std::string notChains()
{
    std::string chain = "div";
    for (int i = 0; i < 40; ++i)
        chain += ":not(.n" + std::to_string(i) + ")";
    std::string sheet = "<style>";
    for (int i = 0; i < 6000; ++i)
        sheet += chain + " span" + std::to_string(i) + "{color:red}";
    return sheet + "</style>" + repeat("<div><span>x</span></div>", 10000);
}
#endif

// The page as the web view shows it, once the renderer answered.
struct Opened {
    std::shared_ptr<WebView> web;
};

// What the renderer may take of a hostile page here, in every build: an
// instrumented build's thirty seconds would only make each take longer to
// reach the same end.
constexpr double kHostileSeconds = 1;

Opened openAndDraw(const std::string& html)
{
    Opened opened;
    opened.web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    opened.web->loadHTMLString(html, "");
    EXPECT_TRUE(
        MainLoopWait::until([&] { return opened.web->page() != nullptr; }, MainLoopWait::kRendererAnswerTimeout));
    (void)ViewRenderer::renderPixels(*opened.web, 1);
    return opened;
}

class HostilePages : public ::testing::Test {
protected:
    void SetUp() override { PageRenderer::setProcessorLimitForTests(kHostileSeconds); }
    void TearDown() override { PageRenderer::setProcessorLimitForTests(0); }
};

} // namespace

#if HS_SIZE_BOUND_CASES
TEST_F(HostilePages, PagesOfWorkNothingCountedEndWithinTheRenderersLimits)
{
    struct Case {
        const char* what;
        std::string html;
    };
    const Case cases[] = {
        {"one cell spanning 100,000,000 columns", spannedCells("colspan", 100000000, 1)},
        {"one cell spanning 30,000,000 columns", spannedCells("colspan", 30000000, 1)},
        {"ten cells spanning 1,000,000 columns each", spannedCells("colspan", 1000000, 10)},
        {"3,000 cells spanning 65,534 rows, then 3,000 rows", rowspansThenRows(3000)},
        {"one tag with 100,000 distinct attributes", distinctAttributes(100000)},
        {"90,000 declarations over 1,000 paragraphs", manyDeclarations()},
        {"900,000 blanks in a paragraph", "<p>a" + std::string(900000, ' ') + "b</p>"},
        {"300,000 Chinese characters in a pre", "<pre>" + repeat("字", 300000) + "</pre>"},
        {"1 MB of newlines in a pre", "<pre>" + std::string(1 << 20, '\n') + "</pre>"},
        {"100,000 class rules over 20,000 elements", classRules()},
        {":not() chains", notChains()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int endedBefore = PageRenderer::shared().lastEnded().count;
        const Opened opened = openAndDraw(c.html);
        ASSERT_NE(opened.web->page(), nullptr);
        // The main loop built only the page the renderer finished, or its
        // words: within a page's work.
        EXPECT_LE(opened.web->page()->mostWork(), PageWork::kMaxUnits);
        EXPECT_LE(opened.web->page()->mostTapWork(), PageWork::kMaxTapUnits);
        const std::string& notice = opened.web->page()->notice();
        EXPECT_TRUE(notice.empty() || notice == HtmlBounds::kFlattenedNotice
            || notice == HtmlBounds::kCutNotice || notice == HtmlBounds::kTooMuchNotice
            || notice == HtmlBounds::kTooSlowNotice)
            << notice;
        // A page the renderer could not finish ended it at one of its own
        // limits, the kernel's verdict: its processor time (the profiling
        // timer's signal) or its memory (the exit for memory refused), and
        // within its memory (a sanitizer's limit, in an instrumented build, is
        // on resident memory, with its own shadow and quarantine: four times
        // the budget).
        if (PageRenderer::shared().lastEnded().count > endedBefore) {
            const PageRenderer::Ended ended = PageRenderer::shared().lastEnded();
            EXPECT_FALSE(ended.crashed);
            EXPECT_TRUE(ended.signal == SIGPROF || ended.exitStatus == PageRendererWire::kOutOfMemory)
                << "signal " << ended.signal << ", exit status " << ended.exitStatus;
            EXPECT_LT(ended.peakBytes, 4 * PageRenderer::kMaxBytes + (128LL << 20));
        }
    }
}
#endif

TEST_F(HostilePages, APageOverTheRenderersTimeIsItsWordsUnderTheNoticeThatSaysSo)
{
    // Reading a style sheet of 100,000 rules is work no bound counts (the
    // rules are within the selector bound): tenths of a second at the least,
    // far past the twentieth of a second it is given here.
    PageRenderer::setProcessorLimitForTests(0.05);
    std::string rules = "<style>";
    for (int i = 0; i < 100000; ++i)
        rules += ".c" + std::to_string(i) + "{color:red}";
    const Opened opened
        = openAndDraw("<title>通知</title><p>家长会改在周五</p>" + rules + "</style><p>x</p>");
    ASSERT_NE(opened.web->page(), nullptr);
    EXPECT_EQ(opened.web->page()->notice(), HtmlBounds::kTooSlowNotice);
    const std::string text = opened.web->page()->text();
    EXPECT_EQ(text.rfind(HtmlBounds::kTooSlowNotice, 0), 0u);
    EXPECT_NE(text.find("家长会改在周五"), std::string::npos);
    const PageRenderer::Ended ended = PageRenderer::shared().lastEnded();
    EXPECT_EQ(ended.signal, SIGPROF);
    EXPECT_FALSE(ended.crashed);

    // The next page gets a renderer of its own and shows whole.
    const Opened next = openAndDraw("<p>下一页</p>");
    ASSERT_NE(next.web->page(), nullptr);
    EXPECT_EQ(next.web->page()->notice(), "");
    EXPECT_NE(next.web->page()->text().find("下一页"), std::string::npos);
}

TEST(PageRenderer, WhatBrowsersReadDifferentlyFromTheEngine)
{
    // A NUL character is U+FFFD, not the end of the page.
    const Opened nul = openAndDraw(std::string("<p>前\0后</p>", 13));
    ASSERT_NE(nul.web->page(), nullptr);
    EXPECT_NE(nul.web->page()->text().find("前\xEF\xBF\xBD后"), std::string::npos) << nul.web->page()->text();
    // A font size beyond what pango takes is the largest it is given.
    const Opened huge = openAndDraw("<p style=\"font-size: 30000000px\">大</p><p>小</p>");
    ASSERT_NE(huge.web->page(), nullptr);
    EXPECT_NE(huge.web->page()->text().find("小"), std::string::npos);
}

// Text over the largest drawn font size is drawn at that size and enlarged,
// the part in sight: it shows where its own size puts it.
TEST(PageRenderer, TextOfAnyFontSizeShowsWhereItsSizePutsIt)
{
    struct Case {
        int fontSize;
        Point inside; // points inside the emoji's yellow face
    };
    for (const Case c : {Case{HtmlPage::kLargestDrawnFontSize, Point{37, 22}}, Case{400, Point{100, 180}}}) {
        SCOPED_TRACE(c.fontSize);
        const Opened opened = openAndDraw(
            "<div style=\"margin: 0; font-size: " + std::to_string(c.fontSize) + "px\">😀</div>");
        ASSERT_NE(opened.web->page(), nullptr);
        EXPECT_EQ(opened.web->page()->notice(), "");
        const auto pixels = ViewRenderer::renderPixels(*opened.web, 2);
        const std::uint32_t argb
            = pixels.argb[size_t(c.inside.y * 2) * size_t(pixels.width) + size_t(c.inside.x * 2)];
        const int red = int((argb >> 16) & 0xff), green = int((argb >> 8) & 0xff), blue = int(argb & 0xff);
        EXPECT_GT(red, 200);
        EXPECT_GT(green, 120);
        EXPECT_LT(blue, 100);
    }
}

// A picture repeated in tiles much smaller than itself is drawn from a copy
// shrunk once to the tile: the tiles show the picture, and the rest of the page
// stays the page's.
TEST(PageRenderer, APictureRepeatedInTinyTilesShowsInThem)
{
    const auto png = testsupport::flatPng(64, 64); // black
    const std::string address = "data:image/png;base64," + Base64::encode(std::string(png.begin(), png.end()));
    for (const char* tile : {"1px", "3px", "40px"}) {
        SCOPED_TRACE(tile);
        Opened opened = openAndDraw("<body style=\"margin: 0\"><div style=\"height: 100px; background-image: url('"
            + address + "'); background-size: " + tile + "\"></div></body>");
        ASSERT_NE(opened.web->page(), nullptr);
        ASSERT_TRUE(MainLoopWait::until([&] { return opened.web->page()->picturesPending() == 0; }));
        const auto pixels = ViewRenderer::renderPixels(*opened.web, 2);
        const auto grey = [&](int x, int y) {
            return int((pixels.argb[size_t(y * 2) * size_t(pixels.width) + size_t(x * 2)] >> 8) & 0xff);
        };
        EXPECT_LT(grey(100, 50), 40) << "inside the tiles";
        EXPECT_GT(grey(100, 200), 215) << "below them";
    }
}

// A picture shown much smaller than itself, as an image or a background
// not repeated, is drawn from a copy shrunk to it: it shows as the picture.
TEST(PageRenderer, APictureShownMuchSmallerThanItselfShowsAsThePicture)
{
    // 256 px: red and green above, blue and white below.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool right = x >= 128, below = y >= 128;
            rgba.insert(rgba.end(), {std::uint8_t(right == below ? 255 : 0), std::uint8_t(right ? 255 : 0),
                                        std::uint8_t(below ? 255 : 0), 255});
        }
    const auto png = Image::fromPixels(256, 256, rgba)->pngData();
    const std::string address = "data:image/png;base64," + Base64::encode(std::string(png.begin(), png.end()));
    for (const std::string& shown :
        {"<img src=\"" + address + "\" width=\"40\" height=\"40\">",
            "<div style=\"width: 40px; height: 40px; background: url('" + address
                + "') no-repeat; background-size: 40px 40px\"></div>"}) {
        SCOPED_TRACE(shown.substr(0, 5));
        const Opened opened = openAndDraw("<body style=\"margin: 0\">" + shown + "</body>");
        ASSERT_NE(opened.web->page(), nullptr);
        ASSERT_TRUE(MainLoopWait::until([&] { return opened.web->page()->picturesPending() == 0; }));
        const auto pixels = ViewRenderer::renderPixels(*opened.web, 2);
        const auto colour = [&](int x, int y) {
            return pixels.argb[size_t(y * 2) * size_t(pixels.width) + size_t(x * 2)] & 0xffffffu;
        };
        EXPECT_EQ(colour(10, 10), 0xff0000u);
        EXPECT_EQ(colour(30, 10), 0x00ff00u);
        EXPECT_EQ(colour(10, 30), 0x0000ffu);
        EXPECT_EQ(colour(30, 30), 0xffffffu);
    }
}

TEST(PageRenderer, ThousandsOfArrivingPicturesAreLaidOutOncePerTurn)
{
    std::string html = "<p>图片</p>";
    for (int i = 0; i < 3000; ++i) {
        const auto png = testsupport::flatPng(1, 1, size_t(i)); // each its own address
        html += "<img src=\"data:image/png;base64," + Base64::encode(std::string(png.begin(), png.end()))
            + "\">";
    }
    Opened opened = openAndDraw(html);
    ASSERT_NE(opened.web->page(), nullptr);
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return opened.web->page()->picturesPending() == 0; }, MainLoopWait::kRendererAnswerTimeout));
    // Each layout for the pictures that arrived is one step within a page's work.
    EXPECT_LE(opened.web->page()->mostWork(), PageWork::kMaxUnits);
    EXPECT_EQ(opened.web->page()->notice(), "");
    EXPECT_NE(opened.web->page()->picture("data:image/png;base64," + Base64::encode([] {
        const auto png = testsupport::flatPng(1, 1, 0);
        return std::string(png.begin(), png.end());
    }())),
        nullptr);
}

// A headless walk's screenshot and settle steps wait for the page the renderer
// is still on, as a person looks a moment after a load: the page's place is
// not caught empty.
TEST(PageRenderer, AWalkWaitsForThePageTheRendererIsOn)
{
    const std::string folder = testsupport::screenshotDirectory();
    for (const std::string step : {"screenshot awaited-page.png", "settle"}) {
        SCOPED_TRACE(step);
        auto screen = std::make_shared<ViewController>();
        auto window = UiDriver::showInWindow(screen);
        auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
        screen->view()->addSubview(web);
        web->loadHTMLString(
            "<body style=\"margin: 0; background: #0000ff; height: 480px\"><p>蓝</p></body>", "");
        EXPECT_GT(AwaitedAnswers::count(), 0);

        ScenarioRunner runner(folder);
        const auto result = runner.run(step + "\n");
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(AwaitedAnswers::count(), 0);
        ASSERT_NE(web->page(), nullptr);
        if (result.screenshots.empty())
            continue;
        // The page's blue, not the empty place's white.
        const auto image = Image::fromFile(result.screenshots.front());
        ASSERT_NE(image, nullptr);
        const int x = image->pixelWidth() / 2, y = image->pixelHeight() * 3 / 4;
        const auto& rgba = image->rgba();
        const size_t at = (size_t(y) * size_t(image->pixelWidth()) + size_t(x)) * 4;
        ASSERT_LT(at + 3, rgba.size());
        EXPECT_LT(rgba[at], 40);
        EXPECT_GT(rgba[at + 2], 200);
    }
}

// A page whose web view is gone before the renderer reaches it is awaited no
// longer, though it is never answered.
TEST(PageRenderer, APageOfAGoneViewIsNotAwaited)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    web->loadHTMLString("<p>走了</p>", "");
    web.reset();
    EXPECT_TRUE(MainLoopWait::until([] { return AwaitedAnswers::count() == 0; }));
}

namespace {

// A renderer program of the test's own: a shell script, in a folder of the
// test's home.
std::string standInRenderer(const std::string& name, const std::string& body)
{
    const auto path
        = std::filesystem::temp_directory_path() / ("hs-renderer-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

// The renderer is the build's own again after the test.
class StandInRenderers : public ::testing::Test {
protected:
    void TearDown() override
    {
        PageRenderer::setProgramForTests("");
        PageRenderer::setProcessorLimitForTests(0);
        PageRenderer::setHangJudgementForTests(0, 0);
        for (const auto& path : made_)
            std::filesystem::remove(path);
    }
    std::string renderer(const std::string& name, const std::string& body)
    {
        made_.push_back(standInRenderer(name, body));
        return made_.back();
    }

    std::vector<std::string> made_;
};

std::string noticeOf(const std::string& html)
{
    const Opened opened = openAndDraw(html);
    return opened.web->page() ? opened.web->page()->notice() : "(no page)";
}

} // namespace

// A renderer that is missing, crashes or ends at its limits: the page is its
// words under the notice that tells why, and a crash is counted (and fails the
// test that meets it, unless taken).
TEST_F(StandInRenderers, ARendererThatCannotStartOrCrashesSaysSoInItsNotice)
{
    PageRenderer::setProgramForTests("/nonexistent/hs-page-renderer");
    EXPECT_EQ(noticeOf("<p>无处渲染</p>"), HtmlBounds::kUnreadableNotice);
    EXPECT_EQ(HelperCrashes::take(), 0) << "a renderer that is not there did not crash";

    PageRenderer::setProgramForTests(renderer("aborts", "echo ready; read head; kill -ABRT $$"));
    EXPECT_EQ(noticeOf("<p>崩溃</p>"), HtmlBounds::kUnreadableNotice);
    EXPECT_EQ(HelperCrashes::take(), 1);
    EXPECT_TRUE(PageRenderer::shared().lastEnded().crashed);
    EXPECT_EQ(PageRenderer::shared().lastEnded().signal, SIGABRT);

    PageRenderer::setProgramForTests(
        renderer("answers-nonsense", "echo ready; read head; echo nonsense; exec sleep 60"));
    EXPECT_EQ(noticeOf("<p>胡言</p>"), HtmlBounds::kUnreadableNotice);
    EXPECT_EQ(HelperCrashes::take(), 1);

    // One that ends at its limits crashed not.
    PageRenderer::setProgramForTests(renderer("over-its-time", "echo ready; read head; kill -PROF $$"));
    EXPECT_EQ(noticeOf("<p>超时</p>"), HtmlBounds::kTooSlowNotice);
    PageRenderer::setProgramForTests(renderer("over-its-memory", "echo ready; read head; exit 3"));
    EXPECT_EQ(noticeOf("<p>超量</p>"), HtmlBounds::kTooMuchNotice);
    EXPECT_EQ(HelperCrashes::take(), 0);
}

// A walk whose last step opens a page the renderer crashes on fails: its end
// waits for the page's answer, which tells of the crash, before it counts them.
TEST_F(StandInRenderers, AWalkWhoseLastStepCrashesTheRendererFails)
{
    PageRenderer::setProgramForTests(renderer("aborts-late", "echo ready; read head; sleep 0.2; kill -ABRT $$"));
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 480));
    screen->view()->addSubview(web);
    ScenarioRunner runner(testsupport::screenshotDirectory());
    runner.setOpener([&](const std::string&) {
        web->loadHTMLString("<p>最后一步</p>", "");
        return true;
    });
    const auto result = runner.run("open the-page\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "1 helper process(es) crashed during the walk");
    EXPECT_EQ(HelperCrashes::take(), 1);
}

// A renderer hangs when it makes no progress: stopped, it neither answers nor
// spends. It is ended, its page is its words, and the next page has a fresh
// renderer: one hang does not cost the pages after it.
TEST_F(StandInRenderers, AHungRendererCostsItsPageAlone)
{
    PageRenderer::setProgramForTests("");
    EXPECT_EQ(noticeOf("<p>第一页</p>"), "");
    const int stopped = PageRenderer::shared().processId();
    ASSERT_GT(stopped, 0);
    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
    const int startedBefore = PageRenderer::shared().started();
    // Judged soon only while the renderer at work is the stopped one: a fresh
    // renderer on a busy machine may spend nothing a tick can see for a while.
    PageRenderer::setHangJudgementForTests(0.5, 0);
    EXPECT_EQ(noticeOf("<p>卡住</p>"), HtmlBounds::kTooSlowNotice);
    PageRenderer::setHangJudgementForTests(0, 0);
    EXPECT_EQ(PageRenderer::shared().lastEnded().signal, SIGKILL);
    EXPECT_FALSE(PageRenderer::shared().lastEnded().crashed);
    for (const char* page : {"<p>第二页</p>", "<p>第三页</p>"})
        EXPECT_EQ(noticeOf(page), "");
    EXPECT_EQ(PageRenderer::shared().started(), startedBefore + 1);
    EXPECT_NE(PageRenderer::shared().processId(), stopped);
    EXPECT_EQ(HelperCrashes::take(), 0);
}

// A renderer that hangs page after page, each fresh, rests: the pages after it
// are their words at once, under the notice that says so, and start none.
TEST_F(StandInRenderers, ARendererThatHangsPageAfterPageRests)
{
    PageRenderer::setHangJudgementForTests(0.3, 600);
    PageRenderer::setProgramForTests(renderer("hangs", "echo ready; exec sleep 600"));
    const int startedBefore = PageRenderer::shared().started();
    for (const char* page : {"<p>一</p>", "<p>二</p>", "<p>三</p>"})
        EXPECT_EQ(noticeOf(page), HtmlBounds::kTooSlowNotice);
    EXPECT_EQ(PageRenderer::shared().started(), startedBefore + 3)
        << "each hung page had a renderer of its own";
    for (const char* page : {"<p>第四页</p>", "<p>第五页</p>"})
        EXPECT_EQ(noticeOf(page), HtmlBounds::kRestingNotice);
    EXPECT_EQ(PageRenderer::shared().started(), startedBefore + 3);
    EXPECT_EQ(HelperCrashes::take(), 0);
}

// A renderer that keeps working makes progress, however long its page takes
// in real time: it is waited for past many stretches without an answer, and
// its page shows as it answered.
TEST_F(StandInRenderers, ARendererAtWorkIsWaitedForHoweverLongItTakes)
{
    PageRenderer::setHangJudgementForTests(0.05, 600);
    // Counts to a million in the shell before it answers: tenths of a second
    // of processor time at the least, many times the stretch.
    PageRenderer::setProgramForTests(renderer("works-long",
        "echo ready; while read head; do i=0; while [ $i -lt 1000000 ]; do i=$((i + 1)); done; "
        "echo 'shown 0.5 page'; done"));
    const int startedBefore = PageRenderer::shared().started();
    EXPECT_EQ(noticeOf("<p>慢慢来</p>"), "");
    EXPECT_EQ(PageRenderer::shared().started(), startedBefore + 1);
    EXPECT_GT(PageRenderer::shared().processId(), 0) << "the renderer at work was not ended";
    EXPECT_EQ(HelperCrashes::take(), 0);
}

// The renderer parses hostile pages: it holds no descriptor of the program's,
// whether the program opened it close-on-exec or not.
TEST_F(StandInRenderers, ARendererHoldsNoneOfTheProgramsDescriptors)
{
    const std::string file
        = (std::filesystem::temp_directory_path() / ("hs-renderer-fd-" + std::to_string(::getpid())))
              .string();
    const int held = ::open(file.c_str(), O_CREAT | O_RDWR, 0600);
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    ASSERT_GE(listening, 0);
    const auto target = [](const std::string& link) {
        std::error_code error;
        const auto to = std::filesystem::read_symlink(link, error);
        return error ? std::string() : to.string();
    };
    std::set<std::string> programs;
    for (const int fd : {held, pair[0], pair[1], listening})
        programs.insert(target("/proc/self/fd/" + std::to_string(fd)));

    PageRenderer::setProgramForTests(""); // a renderer started from here on
    const Opened opened = openAndDraw("<p>描述符</p>");
    ASSERT_NE(opened.web->page(), nullptr);
    EXPECT_EQ(opened.web->page()->notice(), "");
    const int pid = PageRenderer::shared().processId();
    ASSERT_GT(pid, 0);
    std::set<int> standard;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const std::string to = target(entry.path().string());
        EXPECT_EQ(programs.count(to), 0u) << "descriptor " << fd << " is the program's: " << to;
        if (fd <= STDERR_FILENO)
            standard.insert(fd);
    }
    EXPECT_EQ(standard, (std::set<int>{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}));
    for (const int fd : {held, pair[0], pair[1], listening})
        ::close(fd);
    std::filesystem::remove(file);
}
