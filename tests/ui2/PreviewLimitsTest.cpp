// What the document preview takes from a hostile file: PDF pages drawn by a
// helper process that ends when the preview closes or a page passes its
// limits, pictures too large for a page left off it, and a text read only as
// far as it is shown.
#include "support/MainLoopWait.h"
#include "support/SamplePdf.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PdfDrawing.h"
#include "platform/ui/PdfPages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

class PreviewLimitsTest : public testing::Test {
protected:
    PreviewLimitsTest()
    {
        // What an earlier case left drawing has ended, so that what ends next is this case's.
        EXPECT_TRUE(MainLoopWait::until("earlier helpers ended", [] { return PdfDrawing::running() == 0; }));
    }
    ~PreviewLimitsTest() override
    {
        PdfDrawing::setPageSecondsForTests(0);
        RunLoop::main().discardPending();
    }

    // Writes `bytes` as the downloaded file `name` and shows its preview once
    // it has shown what it can.
    std::shared_ptr<DocumentPreviewController> open(const std::string& name, const std::string& bytes)
    {
        const std::string path = AppPaths::documents() + "/downloads/" + name;
        EXPECT_TRUE(FileSystem::writeAtomically(path, bytes));
        auto preview = std::make_shared<DocumentPreviewController>(path);
        window = UiDriver::showInWindow(preview);
        EXPECT_TRUE(MainLoopWait::until("the preview shown", [&] { return !preview->isLoading(); }));
        UiDriver(window).layout();
        return preview;
    }
    // The pages the preview shows.
    std::vector<ImagePtr> shownPages() const
    {
        std::vector<ImagePtr> pages;
        for (const auto& view : UiDriver(window).allOfType<ImageView>())
            if (view->image() && view->image()->hasPixels())
                pages.push_back(view->image());
        return pages;
    }
    static std::array<int, 3> middleOf(const Image& page)
    {
        const auto* p = page.rgba().data()
            + (std::size_t(page.pixelHeight() / 2) * std::size_t(page.pixelWidth()) + std::size_t(page.pixelWidth() / 2)) * 4;
        return {p[0], p[1], p[2]};
    }

    std::shared_ptr<Window> window;
};

} // namespace

// A page of forms drawing forms (a hundred million rectangles from 2 KB) is
// still being drawn when the preview closes: its helper is ended, and the
// next preview's page is drawn by a helper of its own.
TEST_F(PreviewLimitsTest, AClosedPreviewEndsItsHelperAndTheNextIsDrawn)
{
    const int endedBefore = PdfDrawing::lastEnded().count;
    const std::string path = AppPaths::documents() + "/downloads/套娃.pdf";
    ASSERT_TRUE(FileSystem::writeAtomically(path, testsupport::pdfOfNestedForms(9, 10)));
    auto hostile = std::make_shared<DocumentPreviewController>(path);
    window = UiDriver::showInWindow(hostile);
    EXPECT_TRUE(hostile->isLoading());
    ASSERT_TRUE(UiDriver(window).tap("完成"));
    ASSERT_TRUE(MainLoopWait::until("the helper ended", [] { return PdfDrawing::running() == 0; }));
    EXPECT_EQ(PdfDrawing::lastEnded().count, endedBefore + 1);
    EXPECT_EQ(PdfDrawing::lastEnded().signal, SIGKILL) << "ended by the preview, not by its own limits";

    open("一页.pdf", testsupport::pdfWithPages({{595, 842}}));
    const auto pages = shownPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(middleOf(*pages[0]), (std::array<int, 3>{255, 0, 0}));
}

// A page past its processor time ends the helper: the pages drawn before it
// show, with the note of how many the document has; with none, the notice.
TEST_F(PreviewLimitsTest, APagePastItsProcessorTimeEndsTheHelperAndThePagesBeforeItShow)
{
    // Ample for the plain page (and as many times more as the build is slower).
    PdfDrawing::setPageSecondsForTests(0.5);
    struct Case {
        int plainPages;
        size_t shown;
        std::string note;
    };
    for (const Case& c : std::vector<Case>{{0, 0, DocumentPreviewController::kCannotPreview}, {1, 1, "仅显示前 1 页，共 2 页"}}) {
        SCOPED_TRACE(c.plainPages);
        open("慢.pdf", testsupport::pdfOfNestedForms(9, 10, c.plainPages));
        EXPECT_EQ(shownPages().size(), c.shown);
        EXPECT_TRUE(UiDriver(window).shows(c.note)) << UiDriver(window).dump();
        ASSERT_TRUE(MainLoopWait::until("the helper reaped", [] { return PdfDrawing::running() == 0; }));
        EXPECT_EQ(PdfDrawing::lastEnded().signal, SIGPROF);
    }
}

// A picture of more pixels than a page is drawn from is left off its page,
// which still shows, with a note; one within the bound is drawn.
TEST_F(PreviewLimitsTest, APictureOverThePixelBoundIsLeftOffItsPageWithANote)
{
    struct Case {
        int side;
        std::array<int, 3> middle;
        bool noted;
    };
    const int over = 4097; // 4097² is past PdfPages::kMaxPicturePixels, 4096²
    static_assert(4096LL * 4096 == PdfPages::kMaxPicturePixels);
    for (const Case& c : std::vector<Case>{{1000, {0, 0, 0}, false}, {over, {255, 255, 255}, true}}) {
        SCOPED_TRACE(c.side);
        open("扫描.pdf", testsupport::pdfWithPicture(c.side, c.side));
        const auto pages = shownPages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(middleOf(*pages[0]), c.middle);
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kPicturesLeftOffNotice), c.noted);
        EXPECT_TRUE(UiDriver(window).notShowing(DocumentPreviewController::kCannotPreview));
    }
}

// A text is read only as far as a screen shows: a longer one is cut at the
// last whole character read, and the screen says the rest is not shown.
TEST_F(PreviewLimitsTest, ATextShowsAtMostItsCutAndSaysTheRestIsNotShown)
{
    const std::size_t most = DocumentPreviewController::kMaxTextBytes;
    struct Case {
        std::string name;
        std::string text;
        bool cut;
    };
    std::string chinese;
    while (chinese.size() <= most)
        chinese += "汉字";
    // The last letter's accents go past the cut.
    std::string accented(most - 1, 'e');
    accented += "e\xCC\x81\xCC\x81";
    const std::vector<Case> cases = {
        {"第一课.txt", "第一课", false},
        {"整好.txt", std::string(most, 'a'), false},
        {"括号.txt", std::string(1 << 20, '['), true},
        {"汉字.txt", chinese, true},
        {"重音.txt", accented, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name, c.text);
        auto body = std::dynamic_pointer_cast<Label>(UiDriver(window).findById("previewBody"));
        ASSERT_TRUE(body);
        const std::string& shown = body->text();
        // Cut, the character read last is left out (it may go on past the cut:
        // its other bytes, its accents).
        EXPECT_EQ(shown, c.cut ? c.text.substr(0, most - 1) : c.text);
        EXPECT_EQ(UiDriver(window).shows(DocumentPreviewController::kTextCutNotice), c.cut);
    }
}

// A picture larger than the screen is kept at the pixels that cover the screen.
TEST_F(PreviewLimitsTest, APictureIsKeptAtTheScreensPixels)
{
    const int width = 3000, height = 2000;
    const auto png = Image::fromPixels(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200))->pngData();
    open("大图.png", std::string(png.begin(), png.end()));
    const auto pictures = shownPages();
    ASSERT_EQ(pictures.size(), 1u);
    const Screen& screen = Screen::mainScreen();
    EXPECT_NEAR(pictures[0]->pixelHeight(), screen.bounds().height() * screen.scale(), 1)
        << "as high as the screen, which it covers";
    EXPECT_LT(pictures[0]->pixelWidth(), width);
    // Reduced by a scale that is no whole number: its size comes back to within a pixel.
    EXPECT_NEAR(pictures[0]->size().width, width, 1) << "shown as large as the picture";
}
