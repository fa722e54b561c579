// The preview of a downloaded file, opened from the downloaded-files list as a
// person opens it: what each kind of file shows, the bounds on drawing a PDF,
// and one look of the preview whoever opens it.
#include "DownloadTestSupport.h"

#include "clients/resources/DownloadFolder.h"
#include "resources/FolderViewController.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PdfPages.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <optional>

using namespace hs;

namespace {

// The defaulted comparison lets whole colours be checked with EXPECT_EQ. Alpha is not kept, so
// pixels that differ only in it compare equal.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Fills a picture with one opaque colour, four bytes to a pixel, and returns it encoded as PNG in
// a string that can be written as a file. At 160 by 120 the buffer holds 76,800 bytes.
std::string pngOf(int width, int height, Rgb colour)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(
            rgba.end(), {std::uint8_t(colour.r), std::uint8_t(colour.g), std::uint8_t(colour.b), 255});
    const auto bytes = platform::Image::fromPixels(width, height, std::move(rgba))->pngData();
    return std::string(bytes.begin(), bytes.end());
}

// fx and fy run from 0 to 1 across the picture; scaling by size minus one keeps 1.0 on the last
// pixel. In a picture of 160 by 120, (0.5, 0.5) falls on x 79, y 59, which is byte (59 * 160 + 79)
// * 4 = 38076. The image must hold pixels.
Rgb pixelAt(const platform::Image& image, double fx, double fy)
{
    const int x = int(fx * (image.pixelWidth() - 1)), y = int(fy * (image.pixelHeight() - 1));
    const auto* p
        = image.rgba().data() + (std::size_t(y) * std::size_t(image.pixelWidth()) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// Walks the way a person takes: a test writes files into folder, openList() shows the list over
// them, openFile() taps a row and waits for the preview, and shownPictures() collects what was
// drawn.
class DocumentPreviewTest : public ScreenTest {
protected:
    DocumentPreviewTest()
    {
        // The login name comes first because the folder asked for next belongs to the user.
        setLoginName("parent01");
        folder = *DownloadFolder::userFolder();
    }

    // The downloaded-files list on the first tab of a tab bar, as the learning tab pushes it.
    UiDriver openList()
    {
        // Each call replaces list, stack and tabs, so a later comparison with list means the
        // newest one.
        list = std::make_shared<FolderViewController>(folder, false);
        stack = std::make_shared<platform::NavigationController>(list);
        tabs = std::make_shared<platform::TabBarController>();
        tabs->setViewControllers({stack,
            std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>())});
        UiDriver ui = showRoot(tabs);
        ui.finishAnimations();
        return ui;
    }
    // Taps the file's row and waits until the preview has shown what it can.
    std::shared_ptr<platform::DocumentPreviewController> openFile(UiDriver& ui, const std::string& name)
    {
        // A null result stands for a row that could not be tapped, a top screen that is not a
        // preview, or a load that did not end in time. Callers assert on it before going on.
        if (!ui.tap(name))
            return nullptr;
        ui.finishAnimations();
        auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
        if (!preview || !MainLoopWait::until("the preview drawn", [&] { return !preview->isLoading(); }))
            return nullptr;
        // Laid out again after the load, so that what the load added has its place before a test
        // looks at it.
        ui.layout();
        return preview;
    }
    // The pictures the preview shows (pages or the picture).
    std::vector<platform::ImagePtr> shownPictures(const UiDriver& ui) const
    {
        // Image views without a picture, or with one that holds no pixels, are left out, so the
        // count covers only what was really drawn.
        std::vector<platform::ImagePtr> shown;
        for (const auto& view : ui.allOfType<platform::ImageView>())
            if (view->image() && view->image()->hasPixels())
                shown.push_back(view->image());
        return shown;
    }

    std::string folder;
    std::shared_ptr<FolderViewController> list;
    std::shared_ptr<platform::NavigationController> stack;
    std::shared_ptr<platform::TabBarController> tabs;
};

} // namespace

TEST_F(DocumentPreviewTest, APdfAndAPictureShowTheirContentAndWhatCannotBeShownSaysSo)
{
    const Rgb red{255, 0, 0}, white{255, 255, 255}, blue{20, 60, 200};
    // middle and corner stay unset where pictures is 0, and the loop reads them only in the other
    // branch.
    struct Case {
        std::string name;
        std::string bytes;
        size_t pictures; // shown; none means the notice
        std::optional<Rgb> middle, corner;
    };
    // Besides the plain kinds, the table has an upper-case extension and files whose content does
    // not match their name, so neither the spelling nor the extension alone decides what is shown.
    // The PDF pages are expected red in the middle and white near the corner, which a blank page
    // would fail.
    const std::vector<Case> cases = {
        {"班级公约.pdf", pdfWithPages({{595, 842}}), 1, red, white},
        {"两页.PDF", pdfWithPages({{595, 842}, {842, 595}}), 2, red, white},
        {"合影.png", pngOf(160, 120, blue), 1, blue, blue},
        {"作业.docx", "PK\x03\x04 a word document", 0, {}, {}},
        {"坏了.pdf", "%PDF-1.4\nnot a document at all", 0, {}, {}},
        {"不是图片.jpg", "GIF89a but cut short", 0, {}, {}},
        {"安装包.exe", "MZ", 0, {}, {}},
    };
    // All files are in place before the list opens, so one list serves every case.
    for (const Case& c : cases)
        writeWholeFile(folder + "/" + c.name, c.bytes);
    UiDriver ui = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto preview = openFile(ui, c.name);
        ASSERT_TRUE(preview) << ui.dump();
        const auto shown = shownPictures(ui);
        EXPECT_EQ(shown.size(), c.pictures);
        if (c.pictures == 0) {
            EXPECT_TRUE(ui.showing("无法预览此文件"));
        } else {
            EXPECT_TRUE(ui.notShowing("无法预览此文件"));
            for (const auto& picture : shown) {
                EXPECT_EQ(pixelAt(*picture, 0.5, 0.5), *c.middle) << "drawn, not a blank page";
                EXPECT_EQ(pixelAt(*picture, 0.05, 0.05), *c.corner);
            }
        }
        if (c.name == "班级公约.pdf")
            saveScreenshot("preview-pdf.png");
        if (c.name == "合影.png")
            saveScreenshot("preview-picture.png");
        if (c.name == "作业.docx")
            saveScreenshot("preview-cannot.png");
        ASSERT_TRUE(ui.tap("完成"));
        ui.finishAnimations();
        // The next round taps a row of this same list, so the test stops here if the preview has
        // not closed.
        ASSERT_EQ(ui.topScreen(), list);
    }
}

TEST_F(DocumentPreviewTest, APdfIsDrawnOnlyAsFarAsItsBoundsAndSaysHowMuchIsLeftOut)
{
    // More pages than are drawn, one of them a strip 60 times as high as wide.
    std::vector<std::pair<double, double>> sizes(platform::PdfPages::kMaxPages + 5, {595, 842});
    // The strip stands near the front rather than among the five pages beyond the limit, so that
    // the bound on shape is tried on a page that gets drawn.
    sizes[1] = {100, 6000};
    writeWholeFile(folder + "/长文档.pdf", pdfWithPages(sizes));
    UiDriver ui = openList();
    ASSERT_TRUE(openFile(ui, "长文档.pdf"));
    // The pages lie one under the other in the scrolling page, the note at its end.
    auto pages = std::dynamic_pointer_cast<platform::ScrollView>(ui.findById("previewPages"));
    ASSERT_TRUE(pages);
    std::vector<platform::ImagePtr> drawn;
    for (const auto& view : pages->subviews())
        if (auto page = std::dynamic_pointer_cast<platform::ImageView>(view); page && page->image())
            drawn.push_back(page->image());
    EXPECT_EQ(drawn.size(), size_t(platform::PdfPages::kMaxPages));
    // The bound is on the picture's pixels, not on the page's size in the file: the strip's own
    // ratio is 6000 / 100 = 60, and its picture may be at most kMaxAspect times as high as wide.
    for (const auto& page : drawn)
        EXPECT_LE(page->pixelHeight(), page->pixelWidth() * platform::PdfPages::kMaxAspect);
    // Content height less visible height is the furthest the page scrolls; content of 5000 in a
    // view of 600 would give 4400. The note lies at the very end and would otherwise be out of
    // view.
    pages->setContentOffset(platform::Point{0, pages->contentSize().height - pages->bounds().height()});
    ui.layout();
    // The note must name the file's full page count, kMaxPages + 5, not the number of pages drawn.
    EXPECT_TRUE(ui.showsContaining("共 " + std::to_string(sizes.size()) + " 页"));
    saveScreenshot("preview-pdf-bounded.png");
}

TEST_F(DocumentPreviewTest, PushedOverATabItLooksAsPresentedAndGivesTheBarsBack)
{
    writeWholeFile(folder + "/一份很长很长的班级公约和注意事项的文件名.pdf", pdfWithPages({{595, 842}}));
    // A style other than the default, set before the list opens, so that the check at the end can
    // tell a restored status bar from one left as the preview had it.
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    UiDriver ui = openList();
    ASSERT_TRUE(openFile(ui, "一份很长很长的班级公约和注意事项的文件名.pdf"));
    expectPreviewLook(ui, "一份很长很长的班级公约和注意事项的文件名.pdf");
    saveScreenshot("preview-pushed.png");

    ASSERT_TRUE(ui.tap("完成"));
    ui.finishAnimations();
    ui.layout();
    EXPECT_EQ(ui.topScreen(), list);
    EXPECT_TRUE(ui.findType<platform::NavigationBar>()) << "the list's bar back";
    EXPECT_TRUE(ui.findType<platform::TabBar>()) << "the tab bar back";
    EXPECT_EQ(
        platform::Application::sharedApplication().statusBarStyle(), platform::StatusBarStyle::LightContent);
}

TEST_F(DocumentPreviewTest, TheBarWearsTheLookItsOpenerGivesAndTheStatusBarFollowsIt)
{
    writeWholeFile(folder + "/通知.txt", "明天八点到校。");
    struct Case {
        const char* what;
        std::string picture; // the name the opener gives ("" = none)
        std::optional<platform::Color> tint;
        PreviewBarLook shown;
    };
    // The last case shows that the two settings stand apart: a picture that cannot be found falls
    // back to the light bar, while the black item colour given with it still holds.
    const Case cases[] = {
        {"no look: the light bar", "", std::nullopt, {}},
        {"the skin and a black item", "iOS7NavBk2", platform::Color::black(),
            {"iOS7NavBk2", platform::Color::black()}},
        {"a picture that did not load: light bar, the item's colour kept", "no_such_skin",
            platform::Color::black(), {"", platform::Color::black()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiDriver ui = openList();
        platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
        // Built by hand instead of by tapping a row, because the look has to be set by the opener
        // before the preview is presented.
        auto preview = std::make_shared<platform::DocumentPreviewController>(folder + "/通知.txt");
        // An empty name or an unset tint means the setter is not called at all, so the first case
        // tests the preview's own defaults.
        if (!c.picture.empty())
            preview->setBarBackgroundImage(platform::Image::named(c.picture));
        if (c.tint)
            preview->setBarItemTintColor(*c.tint);
        list->presentViewController(preview, true);
        ui.finishAnimations();
        // Checked before the wait for the text: the bar must have its look whether or not the file
        // has been read.
        expectPreviewLook(ui, "通知.txt", c.shown);
        ASSERT_TRUE(MainLoopWait::until("the text read", [&] { return !preview->isLoading(); }));
        ui.layout();
        EXPECT_TRUE(ui.showing("明天八点到校。"));

        ASSERT_TRUE(ui.tap("完成"));
        ui.finishAnimations();
        // Here the preview was presented and not pushed, yet the same button must lead back to the
        // list and return the status bar.
        EXPECT_EQ(ui.topScreen(), list);
        EXPECT_EQ(platform::Application::sharedApplication().statusBarStyle(),
            platform::StatusBarStyle::LightContent)
            << "the status bar given back";
    }
}
