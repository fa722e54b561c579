// The store's product page, the document interaction controller, the movie
// player's repeat mode and aspect fill, and the image picker's films, square
// crop and the grid and camera a person uses in the window.
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/ImageCropView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Window.h"
#include "support/UiMotion.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// Exercises a store page, a document menu with preview, a movie player and an image picker, partly
// by direct calls and partly by taps in a window. Small delegate structs record what they are
// told, and the tests compare those records once pending work and animations have run. Several
// controllers keep settings or logs for the whole class, so tests reset them to keep one from
// affecting the next. The picker tests use pictures whose colours give each pixel's position, so
// that a crop can be located from its pixels.
struct Market : ViewController, StoreProductViewControllerDelegate {
    int finished = 0;
    void productViewControllerDidFinish(StoreProductViewController& page) override
    {
        ++finished;
        // The delegate closes the page, and the test relies on this call to find the market on top
        // again.
        page.dismissViewController(true);
    }
};

} // namespace

TEST(StoreProductPage, RecordsTheProductAndPresentsOnlyWhenLoaded)
{
    // The list of requested products belongs to the class, so entries from earlier tests must go
    // before the list is compared below.
    StoreProductViewController::reset();
    auto market = std::make_shared<Market>();
    auto window = UiDriver::showInWindow(market);
    UiDriver ui(window);

    // A load the store refuses: nothing is shown, the error comes back.
    auto failing = std::make_shared<StoreProductViewController>();
    std::optional<std::string> error;
    // The load stays open until answerLoad is called, so the test decides both the outcome and the
    // moment.
    failing->loadProductWithParameters(
        Json{{StoreProductViewController::kParameterITunesItemIdentifier, "111"}},
        [&](bool ok, const std::optional<std::string>& e) { error = ok ? std::nullopt : e; });
    EXPECT_TRUE(failing->isLoading());
    EXPECT_TRUE(failing->answerLoad(false, "not found"));
    EXPECT_FALSE(failing->answerLoad(true)); // answered once only
    // The error is read only after pending work has run, because the answer need not reach the
    // handler within answerLoad itself.
    ui.runPending();
    EXPECT_EQ(error, "not found");

    auto page = std::make_shared<StoreProductViewController>();
    page->setDelegate(market->sharedAs<Market>());
    // The handler gets a weak pointer. If the page holds its handler, a shared one would make the
    // page keep itself alive.
    std::weak_ptr<StoreProductViewController> weakPage = page;
    page->loadProductWithParameters(Json{{"id", "12345"}}, [weakPage, market](bool ok, const auto&) {
        if (auto p = weakPage.lock(); p && ok)
            market->presentViewController(p, true);
    });
    // Both loads are recorded in the order of the requests, the refused one included. The literal
    // "id" serves as a key just as the constant does.
    EXPECT_EQ(StoreProductViewController::requestedProducts(), (std::vector<std::string>{"111", "12345"}));
    page->answerLoad(true);
    ui.runPending();
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), page);
    EXPECT_TRUE(ui.showing("商品 12345"));
    // The button tells the delegate, which counts the call and dismisses the page.
    ASSERT_TRUE(ui.tap("完成"));
    ui.finishAnimations();
    EXPECT_EQ(market->finished, 1);
    EXPECT_EQ(ui.topScreen(), market);
}

namespace {

struct FilesScreen : ViewController, DocumentInteractionControllerDelegate {
    std::vector<std::string> sentTo;
    int menuClosed = 0;
    ViewController* documentInteractionControllerViewControllerForPreview(
        DocumentInteractionController&) override
    {
        // The preview is presented from this screen, which is why it is found on top of the
        // navigation stack's window later.
        return this;
    }
    void didEndSendingToApplication(DocumentInteractionController&, const std::string& app) override
    {
        sentTo.push_back(app);
    }
    // This is called after a choice as well as after a cancel: the test sees 1 after sending and 2
    // after cancelling.
    void didDismissOpenInMenu(DocumentInteractionController&) override { ++menuClosed; }
};

// The folder is created first, so the helper works on an empty documents folder. The full path is
// returned for comparison with what the controllers report.
std::string makeFile(const std::string& name, const std::string& body = "x")
{
    std::string dir = AppPaths::documents() + "/files";
    FileSystem::makeDirectories(dir);
    std::string path = dir + "/" + name;
    FileSystem::writeAtomically(path, body, 0644);
    return path;
}

} // namespace

TEST(DocumentInteraction, KindNamesAndIconsPerFileKind)
{
    struct Case {
        const char* name;
        const char* uti;
        const char* kind;
    };
    // The rows cover an extension in capitals, a name without an extension and a name that is
    // nothing but a dot and letters. The last two fall back to the general kind, so a leading dot
    // does not start an extension.
    const Case cases[] = {
        {"课件.PDF", "com.adobe.pdf", "PDF 文稿"},
        {"a.docx", "org.openxmlformats.wordprocessingml.document", "Word 文稿"},
        {"成绩.xls", "com.microsoft.excel.xls", "Excel 表格"},
        {"notes.txt", "public.plain-text", "纯文本"},
        {"song.mp3", "public.mp3", "MP3 音频"},
        {"README", "public.data", "文稿"},
        {".hidden", "public.data", "文稿"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These files are never created here, so name, type and kind have to come from the address
        // alone.
        auto doc = DocumentInteractionController::interactionControllerWithURL(
            "file:///tmp/x/" + std::string(c.name));
        EXPECT_EQ(doc->name(), c.name);
        EXPECT_EQ(doc->UTI(), c.uti);
        EXPECT_EQ(doc->kindName(), c.kind);
        auto icons = doc->icons();
        // Stops the test if the count is wrong, since both icons are indexed below.
        ASSERT_EQ(icons.size(), 2u);
        // Small to large: the screen takes the last (largest) one.
        EXPECT_LT(icons[0]->size().width, icons[1]->size().width);
        EXPECT_DOUBLE_EQ(icons[1]->size().width, 64);
        EXPECT_TRUE(icons[1]->hasPixels());
    }
    // The same kind shares its icons; another kind draws other ones.
    auto pdf1 = DocumentInteractionController::interactionControllerWithURL("/a.pdf")->icons();
    auto pdf2 = DocumentInteractionController::interactionControllerWithURL("/b.pdf")->icons();
    auto doc = DocumentInteractionController::interactionControllerWithURL("/b.doc")->icons();
    // This compares pointers: both documents hold the very same image object. The next line
    // compares pixels, since different objects alone would not prove a different drawing.
    EXPECT_EQ(pdf1[1], pdf2[1]);
    EXPECT_NE(pdf1[1]->rgba(), doc[1]->rgba());
    EXPECT_TRUE(DocumentInteractionController::interactionControllerWithURL("")->icons().empty());
}

TEST(DocumentInteraction, PreviewAndOpenInAnotherApplication)
{
    // Registered applications and the log of sent files belong to the class. The first check needs
    // a machine where nothing opens PDF.
    DocumentInteractionController::reset();
    auto files = std::make_shared<FilesScreen>();
    auto nav = std::make_shared<NavigationController>(files);
    auto window = UiDriver::showInWindow(nav);
    UiDriver ui(window);
    std::string pdf = makeFile("plan.pdf");
    auto doc = DocumentInteractionController::interactionControllerWithURL(pdf);
    doc->setDelegate(files->sharedAs<FilesScreen>());

    // No application opens PDF on this machine: no menu.
    EXPECT_FALSE(doc->presentOpenInMenuFromRect(Rect(), files->view().get(), true));
    EXPECT_TRUE(ui.actionSheets().empty());

    DocumentInteractionController::setApplicationsForUTI("com.adobe.pdf", {"阅读器"});
    // The star registers an application for any type. It is listed after the one registered for
    // PDF itself, and the cancel button comes last.
    DocumentInteractionController::setApplicationsForUTI("*", {"网盘"});
    ASSERT_TRUE(doc->presentOpenInMenuFromRect(Rect(), files->view().get(), true));
    ASSERT_EQ(ui.actionSheets().size(), 1u);
    EXPECT_EQ(ui.actionSheets()[0]->buttonTitles(), (std::vector<std::string>{"阅读器", "网盘", "取消"}));
    ASSERT_TRUE(ui.answerActionSheet("阅读器"));
    ui.runPending();
    EXPECT_EQ(files->sentTo, (std::vector<std::string>{"阅读器"}));
    ASSERT_EQ(DocumentInteractionController::sentFiles().size(), 1u);
    EXPECT_EQ(DocumentInteractionController::sentFiles()[0].filePath, pdf);
    // Choosing an application also closes the menu, so this count rises together with the entry in
    // sentTo.
    EXPECT_EQ(files->menuClosed, 1);

    // Cancelling sends nothing.
    ASSERT_TRUE(doc->presentOpenInMenuFromRect(Rect(), files->view().get(), true));
    ASSERT_TRUE(ui.answerActionSheet("取消"));
    ui.runPending();
    // The log still holds the one file from the earlier choice, while the menu has closed a second
    // time.
    EXPECT_EQ(DocumentInteractionController::sentFiles().size(), 1u);
    EXPECT_EQ(files->menuClosed, 2);

    ASSERT_TRUE(doc->presentPreviewAnimated(true));
    ui.finishAnimations();
    auto preview = ui.topScreenAs<DocumentPreviewController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->filePath(), pdf);
    EXPECT_TRUE(ui.showing("plan.pdf"));
    // A file that is gone has no preview.
    doc->setURL(AppPaths::documents() + "/files/gone.pdf");
    // The same controller is pointed at another path. The missing file shows in the return value,
    // so a caller can tell that nothing was presented.
    EXPECT_FALSE(doc->presentPreviewAnimated(true));
    DocumentInteractionController::reset();
}

TEST(MoviePlayer, RepeatModeKeepsPlayingAndAspectFillCoversTheView)
{
    // The end of the film is reported by hand below, so the test does not wait for a real film to
    // play.
    auto player = std::make_shared<MoviePlayerController>("/tmp/clip.mp4");
    int finishes = 0;
    // The last argument limits the observer to this player, so another player's notification does
    // not raise the count.
    auto token = NotificationCenter::defaultCenter().addObserver(
        MoviePlayerController::kPlaybackDidFinishNotification, [&](const Notification&) { ++finishes; },
        player.get());
    player->setRepeatMode(MovieRepeatMode::One);
    player->play();
    player->finishPlayback(MovieFinishReason::PlaybackEnded);
    // In repeat mode an end of playback adds to the repeat count and sends no finish notification;
    // two ends give a count of 2 and no finish.
    player->finishPlayback(MovieFinishReason::PlaybackEnded);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    EXPECT_EQ(player->repeatCount(), 2);
    EXPECT_EQ(finishes, 0);
    // Leaving the screen stops it; an error or the user still ends it.
    player->finishPlayback(MovieFinishReason::UserExited);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
    EXPECT_EQ(finishes, 1);
    // Without repeat the end is the end.
    player->setRepeatMode(MovieRepeatMode::None);
    player->play();
    player->finishPlayback(MovieFinishReason::PlaybackEnded);
    // The count goes from 1 to 2, so the same reason that was swallowed in repeat mode is now
    // announced.
    EXPECT_EQ(finishes, 2);

    player->view()->setFrame(Rect(0, 0, 320, 480));
    EXPECT_EQ(player->movieRect(), Rect(0, 0, 320, 480)); // size not known yet
    player->reportNaturalSize(Size(640, 360));
    player->setScalingMode(MovieScalingMode::AspectFill);
    // Fill takes the larger of the two scales, 320 / 640 = 0.5 and 480 / 360 = 1.333. The width
    // becomes 640 × 1.333 = 853.33, and centring gives x = (320 - 853.33) / 2 = -266.67, so both
    // sides are cut off equally.
    Rect fill = player->movieRect();
    EXPECT_DOUBLE_EQ(fill.height(), 480);
    EXPECT_NEAR(fill.width(), 853.33, 0.01);
    EXPECT_NEAR(fill.x(), -266.67, 0.01);
    player->setScalingMode(MovieScalingMode::AspectFit);
    // Fit takes the smaller scale, 0.5: 640 × 360 becomes 320 × 180, and y = (480 - 180) / 2 =
    // 150.
    EXPECT_EQ(player->movieRect(), Rect(0, 150, 320, 180));
}

namespace {

struct Uploader : ImagePickerControllerDelegate {
    std::vector<PickedMedia> picked;
    int cancels = 0;
    void didFinishPickingMedia(ImagePickerController&, const PickedMedia& m) override { picked.push_back(m); }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
};

// Makes an opaque picture in which red holds the column and green the row, so one pixel tells
// where it came from. Both are stored in a byte and wrap after 255, so positions can be read back
// directly only below 256.
ImagePtr gradient(int w, int h)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows follow each other with four bytes per pixel. In a picture 200 wide, the pixel
            // at x 140, y 20 starts at (20 × 200 + 140) × 4 = 16560.
            auto* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 0;
            p[3] = 255;
        }
    return Image::fromPixels(w, h, std::move(rgba));
}

struct PickerFixture : testing::Test {
    std::string extra = AppPaths::documents() + "/extra-photos";
    void SetUp() override
    {
        // Pictures left by earlier tests would change the item counts and positions checked below,
        // so both folders start out empty.
        std::filesystem::remove_all(SavedPhotosAlbum::folder());
        std::filesystem::remove_all(extra);
        FileSystem::makeDirectories(extra);
        ImagePickerController::setLibraryFolder("");
    }
    void TearDown() override
    {
        ImagePickerController::setLibraryFolder("");
        // Availability is set on the class and would outlast the picker that used it.
        ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    }
    void writePicture(const std::string& path, int w, int h)
    {
        // JPEG is lossy, so colours read back from these files are near the written ones but not
        // exact.
        auto bytes = gradient(w, h)->jpegData(0.9);
        FileSystem::writeAtomically(path, std::string(bytes.begin(), bytes.end()), 0644);
    }
};

} // namespace

TEST_F(PickerFixture, FilmsComeWithTheirFileAddressOnlyWhenAskedFor)
{
    auto picker = std::make_shared<ImagePickerController>();
    auto uploader = std::make_shared<Uploader>();
    picker->setDelegate(uploader);
    std::string film = extra + "/clip.mov";
    // Four letters are enough as content here; the picker accepts the file although it holds no
    // playable film.
    FileSystem::writeAtomically(film, "moov", 0644);
    EXPECT_FALSE(picker->pickMovie(film)); // pictures only
    picker->setMediaTypes({"public.image", "public.movie", "public.audio"});
    // The audio type is dropped and the order of the others is kept, so a caller should read the
    // list back instead of assuming it was taken whole.
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{"public.image", "public.movie"}));
    // Films are allowed by now, so this refusal is due to the missing file.
    EXPECT_FALSE(picker->pickMovie(extra + "/missing.mov"));
    ASSERT_TRUE(picker->pickMovie(film));
    ASSERT_EQ(uploader->picked.size(), 1u);
    const auto& m = uploader->picked[0];
    EXPECT_EQ(m.mediaType, "public.movie");
    EXPECT_EQ(m.mediaURL, "file://" + film);
    EXPECT_FALSE(m.originalImage);
    // The upload screen shows what lies between "id=" and "&ext".
    auto id = m.referenceURL.find("id="), ext = m.referenceURL.find("&ext");
    ASSERT_NE(id, std::string::npos);
    ASSERT_NE(ext, std::string::npos);
    // The start skips the three characters of "id=", and the length takes the same three off. If
    // "id=" is at p and the id is one digit, "&ext" is at p + 4 and the length is 1.
    EXPECT_EQ(m.referenceURL.substr(id + 3, ext - id - 3), "1");
}

TEST_F(PickerFixture, SquareCropIsKeptInsideThePicture)
{
    auto picker = std::make_shared<ImagePickerController>();
    auto uploader = std::make_shared<Uploader>();
    picker->setDelegate(uploader);
    picker->setAllowsEditing(true);
    picker->pick(gradient(200, 100), nullptr, Rect(150, 20, 80, 60)); // past the right edge, not square
    picker->pick(gradient(100, 300)); // the middle square
    ASSERT_EQ(uploader->picked.size(), 2u);
    // The shorter side, 60, sets the square. A square from x 150 would end at 210 in a picture 200
    // wide, so x moves back to 200 - 60 = 140, while y stays at 20.
    EXPECT_EQ(uploader->picked[0].cropRect, Rect(140, 20, 60, 60));
    auto edited = uploader->picked[0].editedImage;
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->pixelWidth(), 60);
    EXPECT_EQ(edited->pixelHeight(), 60);
    EXPECT_EQ(edited->rgba()[0], 140); // red = x of the first pixel
    EXPECT_EQ(edited->rgba()[1], 20); // green = y
    // Without a given rectangle the side is the picture's shorter one, 100, and y = (300 - 100) /
    // 2 = 100 centres it.
    EXPECT_EQ(uploader->picked[1].cropRect, Rect(0, 100, 100, 100));
}

TEST_F(PickerFixture, ThePersonChoosesFromTheGridAndCropsBySliding)
{
    // b.jpg is written before a.jpg, so the order expected below has to come from the names and
    // not from the order of writing.
    writePicture(extra + "/b.jpg", 64, 48);
    writePicture(extra + "/a.jpg", 40, 80);
    FileSystem::writeAtomically(extra + "/notes.txt", "no picture", 0644);
    FileSystem::writeAtomically(extra + "/clip.mp4", "film", 0644);
    bool saved = false;
    SavedPhotosAlbum::writeImage(gradient(30, 30), [&](const auto&) { saved = true; });
    // The save reports through its callback, so the loop is run before the flag is checked and the
    // saved photo is counted.
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(saved);
    ImagePickerController::setLibraryFolder(extra);

    auto picker = std::make_shared<ImagePickerController>();
    auto uploader = std::make_shared<Uploader>();
    picker->setDelegate(uploader);
    auto items = picker->libraryItems();
    ASSERT_EQ(items.size(), 3u); // saved photo first, then the folder by name; no film, no text
    EXPECT_EQ(items[0], SavedPhotosAlbum::savedPaths()[0]);
    EXPECT_EQ(items[1], extra + "/a.jpg");

    auto window = UiDriver::showInWindow(picker);
    UiDriver ui(window);
    // Identifiers count from 0, so this is the second item, a.jpg, recognised below by its height
    // of 80.
    ASSERT_TRUE(ui.tapId("pickerItem1"));
    ASSERT_EQ(uploader->picked.size(), 1u);
    EXPECT_EQ(uploader->picked[0].originalImage->pixelHeight(), 80);
    // The extension appears in capitals although the file ends in .jpg, and the id for this pick
    // is 2.
    EXPECT_NE(uploader->picked[0].referenceURL.find("id=2&ext=JPG"), std::string::npos);

    // With editing on, the picture goes under the square first; sliding it moves the crop.
    auto editing = std::make_shared<ImagePickerController>();
    editing->setDelegate(uploader);
    editing->setAllowsEditing(true);
    editing->setMediaTypes({"public.image", "public.movie"});
    auto window2 = UiDriver::showInWindow(editing);
    UiDriver ui2(window2);
    // Allowing films adds clip.mp4 to the saved photo and the two pictures; the text file is still
    // left out.
    EXPECT_EQ(editing->libraryItems().size(), 4u);
    ASSERT_TRUE(ui2.tapId("pickerItem1")); // a.jpg, 40 × 80: tall
    auto crop = ui2.findType<ImageCropView>();
    ASSERT_TRUE(crop);
    // The picture is 40 × 80, so the square has a side of 40 and starts at y = (80 - 40) / 2 = 20.
    EXPECT_EQ(crop->cropRect(), Rect(0, 20, 40, 40));
    // The drag works in screen positions, so the square's frame is converted out of the crop
    // view's own coordinates first.
    Rect square = crop->convertRectToView(crop->squareFrame(), nullptr);
    UiMotion(ui2).dragFrom(Point(square.midX(), square.midY()), 0, 80);
    // Sliding the picture down brings higher parts under the square, so y falls from 20 to 10. One
    // picture pixel covers 80 / 10 = 8 points on screen.
    EXPECT_EQ(crop->cropRect(), Rect(0, 10, 40, 40)); // 80 points on screen are 10 in the picture
    ASSERT_TRUE(ui2.tap("选取"));
    // The tap on the grid did not add a pick by itself; with editing on, the delegate hears of the
    // picture after the crop is confirmed.
    ASSERT_EQ(uploader->picked.size(), 2u);
    EXPECT_EQ(uploader->picked[1].cropRect, Rect(0, 10, 40, 40));
    EXPECT_EQ(uploader->picked[1].editedImage->pixelWidth(), 40);
    // The first row of the crop is row 10, so green should be about 10; the margin of 3 allows for
    // JPEG loss.
    EXPECT_NEAR(uploader->picked[1].editedImage->rgba()[1], 10, 3); // green = y, through JPEG

    ASSERT_TRUE(ui2.tapId("pickerItem3")); // the film
    // Editing is still on, yet the film reaches the delegate straight from the tap, without the
    // crop step.
    ASSERT_EQ(uploader->picked.size(), 3u);
    EXPECT_EQ(uploader->picked[2].mediaType, "public.movie");
    ASSERT_TRUE(ui2.tap("取消"));
    EXPECT_EQ(uploader->cancels, 1);
}

TEST_F(PickerFixture, TheCameraHandsOverADrawnShot)
{
    // The camera is made available before the source is chosen, since setSourceType reports
    // whether it accepted the source.
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    auto picker = std::make_shared<ImagePickerController>();
    ASSERT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera));
    auto uploader = std::make_shared<Uploader>();
    picker->setDelegate(uploader);
    auto window = UiDriver::showInWindow(picker);
    UiDriver ui(window);
    ASSERT_TRUE(ui.tapId("cameraShutter"));
    // The second tap works because the picker stays open after a shot; it does not dismiss itself.
    ASSERT_TRUE(ui.tapId("cameraShutter"));
    ASSERT_EQ(uploader->picked.size(), 2u);
    auto first = uploader->picked[0].originalImage;
    ASSERT_TRUE(first && first->hasPixels());
    EXPECT_EQ(first->pixelWidth(), 640);
    EXPECT_EQ(first->pixelHeight(), 480);
    EXPECT_TRUE(uploader->picked[0].referenceURL.empty()); // not a library item
    // Two shots in a row must differ in their pixels, so a test can tell one from the other.
    EXPECT_NE(first->rgba(), uploader->picked[1].originalImage->rgba());
}
