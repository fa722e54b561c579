// Image picker, saved-photos album, pasteboard and edit menu, document preview
// and the movie player.
#include "support/MainLoopWait.h"
#include "support/SamplePdf.h"
#include "support/StartLibraries.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PdfPages.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Checks the picker, the photo album, the edit menu with the pasteboard, the document preview and
// the movie player, each through its public calls and, where there is a screen, through a window.
// Work that finishes later is waited for on the main loop before its result is read. The album,
// menu, pasteboard and camera setting are shared by the tests, so the tests compare with counts
// taken beforehand or set a known state first.
ImagePtr picture(int w, int h)
{
    // Four bytes a pixel, each 128: a picture of 40 by 20 takes 3,200 bytes.
    return Image::fromPixels(w, h, std::vector<std::uint8_t>(static_cast<size_t>(w * h * 4), 128));
}

// Keeps a copy of each pick and counts the cancels, so that a test can read them after the
// picker's call returns.
struct Uploader : ImagePickerControllerDelegate {
    std::vector<PickedMedia> picked;
    int cancels = 0;
    void didFinishPickingMedia(ImagePickerController&, const PickedMedia& m) override { picked.push_back(m); }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
};

} // namespace

TEST(ImagePicker, SourcesPicksAndCancel)
{
    // Availability belongs to the class and not to one picker, so the test turns the camera off
    // again at its end.
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    auto picker = std::make_shared<ImagePickerController>();
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    // A refused source leaves the picker on the one it had, here the photo library.
    EXPECT_FALSE(picker->setSourceType(ImagePickerSourceType::Camera));
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);

    auto uploader = std::make_shared<Uploader>();
    picker->setDelegate(uploader);
    picker->setAllowsEditing(true);
    auto window = UiDriver::showInWindow(picker);
    UiDriver ui(window);
    picker->pick(picture(40, 20), Json{{"Orientation", 1}});
    ASSERT_EQ(uploader->picked.size(), 1u);
    // A reference into the vector: another pick could move the elements and leave it dangling, so
    // none is made while it is in use.
    auto& m = uploader->picked[0];
    EXPECT_EQ(m.originalImage->pixelWidth(), 40);
    ASSERT_TRUE(m.editedImage);
    EXPECT_EQ(m.editedImage->pixelWidth(), 20);
    // With editing allowed, the edited picture is the centred square of the shorter side: from 40
    // by 20 the side is 20 and the left edge is (40 - 20) / 2 = 10.
    EXPECT_EQ(m.cropRect, Rect(10, 0, 20, 20));
    EXPECT_EQ(jsonInt(m.metadata, "Orientation"), 1);
    EXPECT_FALSE(m.referenceURL.empty());

    ui.tap("取消");
    EXPECT_EQ(uploader->cancels, 1);

    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    EXPECT_TRUE(picker->setSourceType(ImagePickerSourceType::Camera));
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    RunLoop::main().discardPending();
}

TEST(SavedPhotosAlbum, WritesJpegsOrReportsWhy)
{
    // The album may already hold pictures, so only the growth is checked.
    const size_t before = SavedPhotosAlbum::savedPaths().size();
    // Three outcomes have to be told apart: "unset" means no answer yet, an empty optional means
    // success, and other text is the reason for a failure.
    std::optional<std::string> error{"unset"};
    SavedPhotosAlbum::writeImage(picture(8, 8), [&](const std::optional<std::string>& e) { error = e; });
    EXPECT_EQ(*error, "unset"); // the answer comes on the next turn
    // The empty optional is tested first, since success leaves no text to compare.
    ASSERT_TRUE(MainLoopWait::until([&] { return !error || *error != "unset"; }));
    EXPECT_FALSE(error.has_value());
    auto saved = SavedPhotosAlbum::savedPaths();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_TRUE(Image::fromFile(saved.back()));

    // Each round has one reason to fail: a good picture with access denied, then no picture with
    // access granted. Running the denied case first also leaves the album open for later tests.
    for (bool denied : {true, false}) {
        SavedPhotosAlbum::setAccessDenied(denied);
        error = "unset";
        SavedPhotosAlbum::writeImage(
            denied ? picture(8, 8) : nullptr, [&](const std::optional<std::string>& e) { error = e; });
        ASSERT_TRUE(MainLoopWait::until([&] { return !error || *error != "unset"; }));
        EXPECT_TRUE(error.has_value());
    }
    // Still one more than at the start: neither failed write left a file.
    EXPECT_EQ(SavedPhotosAlbum::savedPaths().size(), before + 1);
}

// The menu shows as a bar of its items in the pressed view's window: above the
// view, or below it where the top leaves no room, never past the window's sides.
TEST(Pasteboard, TheEditMenuIsABarBesideThePressedView)
{
    auto screen = std::make_shared<ViewController>();
    UiDriver ui(UiDriver::showInWindow(screen));
    auto& menu = EditMenu::sharedMenu();
    menu.setMenuVisible(false);
    int copies = 0;
    struct Case {
        Rect pressed;
        bool above;
    };
    // The first view has room above it. The second starts at y = 22, too near the top, so its bar
    // must begin at 62 or lower. The third ends at x = 320, where a bar centred on it would run
    // past the side.
    for (const Case& c :
        {Case{{100, 200, 120, 40}, true}, Case{{0, 22, 320, 40}, false}, Case{{290, 300, 30, 30}, true}}) {
        auto view = std::make_shared<View>(c.pressed);
        screen->view()->addSubview(view);
        menu.setMenuItems({{"复制", [&] { ++copies; }}, {"删除", [] {}}});
        menu.setTargetRect(view->bounds(), view);
        menu.setMenuVisible(true);
        auto bar = menu.barView();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(ui.shows("复制"));
        ASSERT_TRUE(ui.shows("删除"));
        // Both rectangles are converted to the window's coordinates, as the bar and the view need
        // not share a parent.
        const Rect shown = bar->convertRectToView(bar->bounds(), nullptr);
        const Rect target = view->convertRectToView(view->bounds(), nullptr);
        if (c.above)
            EXPECT_LE(shown.maxY(), target.y());
        else
            EXPECT_GE(shown.y(), target.maxY());
        EXPECT_GE(shown.x(), 0);
        EXPECT_LE(shown.maxX(), ui.window().bounds().width());
        // A tap beside the bar puts it away; its item is not run.
        ui.tapAt({shown.x() - 1 >= 0 ? 2.0 : 318.0, 470});
        EXPECT_FALSE(menu.isMenuVisible());
        EXPECT_FALSE(ui.shows("复制"));
        view->removeFromSuperview();
    }
    // Counted over the three rounds: putting the menu away never ran the copy item.
    EXPECT_EQ(copies, 0);
}

TEST(Pasteboard, CopyThroughTheEditMenu)
{
    auto bubble = std::make_shared<Label>(Rect(0, 0, 200, 40));
    bubble->setText("明天交作业");
    auto& board = Pasteboard::generalPasteboard();
    // The pasteboard is shared, so its change count is compared with this value and not with a
    // fixed number.
    long before = board.changeCount();
    auto& menu = EditMenu::sharedMenu();
    menu.setMenuVisible(false); // the shared menu may still be up from an earlier run
    menu.setMenuItems({{"复制", [&] { board.setString(bubble->text()); }}, {"删除", [] {}}});
    menu.setTargetRect(bubble->bounds(), bubble);
    // Choosing from a hidden menu is refused and must not run the action.
    EXPECT_FALSE(menu.chooseItem("复制")); // not shown yet
    menu.setMenuVisible(true);
    EXPECT_TRUE(menu.isMenuVisible());
    EXPECT_TRUE(menu.chooseItem("复制"));
    // Choosing an item also closes the menu, so it has to be shown again further down.
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(board.string(), "明天交作业");
    EXPECT_TRUE(board.hasStrings());
    EXPECT_GT(board.changeCount(), before);
    // A new picture replaces the text and does not join it: hasStrings turns false.
    board.setImage(picture(2, 2));
    EXPECT_FALSE(board.hasStrings());
    EXPECT_TRUE(board.hasImages());
    // A menu over a view that is gone is no longer shown.
    menu.setMenuVisible(true);
    // Drops the test's only owning pointer to the label. The copy action captured that pointer by
    // reference, so it does not keep the label alive either.
    bubble.reset();
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST(DocumentPreview, PreviewsKnownKindsOfExistingFiles)
{
    std::string dir = AppPaths::documents() + "/downloads";
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/说明.TXT", "第一课"));
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/setup.exe", "MZ"));
    // The ending is in capitals here, so the kind must be recognised whatever the case. The next
    // two checks fail for different reasons: a kind that is not previewed, and a known kind with
    // no file.
    EXPECT_TRUE(DocumentPreviewController::canPreviewItem(dir + "/说明.TXT"));
    EXPECT_FALSE(DocumentPreviewController::canPreviewItem(dir + "/setup.exe"));
    EXPECT_FALSE(DocumentPreviewController::canPreviewItem(dir + "/missing.pdf"));

    auto preview = std::make_shared<DocumentPreviewController>(dir + "/说明.TXT");
    EXPECT_EQ(preview->title(), "说明.TXT");
    auto window = UiDriver::showInWindow(preview);
    UiDriver ui(window);
    // The text is read after the view appears, so the screen is checked only once loading has
    // ended.
    ASSERT_TRUE(MainLoopWait::until("the text read", [&] { return !preview->isLoading(); }));
    EXPECT_TRUE(ui.shows("第一课"));
    // A preview can still be made for a file it cannot show; it then displays a message in place
    // of the contents.
    auto other = std::make_shared<DocumentPreviewController>(dir + "/setup.exe");
    auto window2 = UiDriver::showInWindow(other);
    EXPECT_TRUE(UiDriver(window2).shows("无法预览此文件"));
    RunLoop::main().discardPending();
}

// The pages of a PDF are drawn off the main thread while it lays out text with
// the same font libraries, for several previews opened at once (poppler draws
// one document at a time: what its documents share has no lock); a preview
// closed before its pages are drawn stops between pages, and what it drew
// finds no preview.
TEST(DocumentPreview, PdfPagesOfPreviewsOpenedAtOnceAreAllDrawn)
{
    const std::string dir = AppPaths::documents() + "/downloads";
    // As many A4 pages as a preview may draw, 595 by 842 points each; the three-page file takes
    // the first three of them.
    const std::vector<std::pair<double, double>> a4(PdfPages::kMaxPages, {595, 842});
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/十页.pdf", testsupport::pdfWithPages(a4)));
    ASSERT_TRUE(FileSystem::writeAtomically(
        dir + "/三页.pdf", testsupport::pdfWithPages({a4.begin(), a4.begin() + 3})));
    ASSERT_TRUE(FileSystem::writeAtomically(dir + "/一页.pdf", testsupport::pdfWithPages({{595, 842}})));
    ASSERT_TRUE(
        FileSystem::writeAtomically(dir + "/两页.pdf", testsupport::pdfWithPages({{595, 842}, {842, 595}})));
    {
        // Asking for the view starts the preview, and the end of the block releases it at once, so
        // its drawing may still be under way when the others open.
        auto closed = std::make_shared<DocumentPreviewController>(dir + "/十页.pdf");
        (void)closed->view();
    }
    // Holding the window keeps its preview on screen until its pages are counted.
    struct Opened {
        std::string name;
        size_t pages;
        std::shared_ptr<Window> window;
    };
    std::vector<Opened> opened
        = {{"三页.pdf", 3, nullptr}, {"一页.pdf", 1, nullptr}, {"两页.pdf", 2, nullptr}};
    // All three are opened before any is waited for. Opening and waiting in one loop would draw
    // them one after another and never test them together.
    for (auto& o : opened)
        o.window = UiDriver::showInWindow(std::make_shared<DocumentPreviewController>(dir + "/" + o.name));
    for (const auto& o : opened) {
        SCOPED_TRACE(o.name);
        UiDriver ui(o.window);
        ASSERT_TRUE(MainLoopWait::until([&] { return ui.findById("previewPages") != nullptr; }));
        size_t drawn = 0;
        // Only image views that hold a picture with some width count, so a page left blank makes
        // the total too small.
        for (const auto& view : ui.findById("previewPages")->subviews())
            if (auto page = std::dynamic_pointer_cast<ImageView>(view); page && page->image())
                drawn += page->image()->pixelWidth() > 0 ? 1 : 0;
        EXPECT_EQ(drawn, o.pages);
        EXPECT_TRUE(ui.notShowing(DocumentPreviewController::kCannotPreview));
    }
}

// The PDF engine and the score of libraries it pulls in are opened by the
// first PDF preview, not at the program's start: nothing loaded asks for it,
// except poppler's own libraries once a preview has opened them.
TEST(DocumentPreview, ThePdfEngineIsNoLibraryOfTheStart)
{
    // An empty list would let the next check pass without having looked at anything.
    ASSERT_FALSE(testsupport::startLibraries().empty());
    // Comparing with an empty list, and not just its size, makes a failure print the names of the
    // libraries at fault.
    EXPECT_EQ(testsupport::startLibrariesAskingFor("libpoppler"), std::vector<std::string>());
}

TEST(MoviePlayer, NotificationsFollowTheDriversReports)
{
    auto player = std::make_shared<MoviePlayerController>();
    EXPECT_FALSE(player->setContentURL("rtsp://video.example.com/a.mp4"));
    // The test makes the load reports itself, so no film has to arrive from this address.
    ASSERT_TRUE(player->setContentURL("http://127.0.0.1:9/video/1.mp4"));
    std::vector<std::string> log;
    auto& center = NotificationCenter::defaultCenter();
    // Passing the player as the last argument limits each observer to this player's notices. The
    // three share one log, which therefore shows their order as well.
    auto t1 = center.addObserver(
        MoviePlayerController::kLoadStateDidChangeNotification,
        [&](const Notification&) { log.push_back("load " + std::to_string(player->loadState())); },
        player.get());
    auto t2 = center.addObserver(
        MoviePlayerController::kPlaybackDidFinishNotification,
        [&](const Notification& n) {
            log.push_back(
                "finished " + std::to_string(jsonInt(n.userInfo, MoviePlayerController::kFinishReasonKey)));
        },
        player.get());
    auto t3 = center.addObserver(
        MoviePlayerController::kPlaybackStateDidChangeNotification,
        [&](const Notification&) {
            log.push_back("state " + std::to_string(static_cast<int>(player->playbackState())));
        },
        player.get());

    player->prepareToPlay();
    // The two flags together make the 3 in "load 3", and 120 is the film's length. Playback starts
    // from this report, with no call to play, and logs "state 1".
    player->reportLoadState(MovieLoadState::Playable | MovieLoadState::PlaythroughOK, 120);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing); // autoplay
    player->pause();
    player->play();
    // The flags are the same as before, so no second "load 3" is logged. No length is given this
    // time, and the 120 from the first report still holds at the end.
    player->reportLoadState(MovieLoadState::Playable | MovieLoadState::PlaythroughOK); // unchanged: no notice
    // The state changes before the finish is announced, so an observer of the finish already finds
    // the player at state 0. The position ends at the full 120.
    player->finishPlayback(MovieFinishReason::PlaybackEnded);
    EXPECT_EQ(player->currentPlaybackTime(), 120);
    EXPECT_EQ(
        log, (std::vector<std::string>{"load 3", "state 1", "state 2", "state 1", "state 0", "finished 0"}));

    // The player can be started again after finishing. An error ends playback in the same two
    // steps, and only the reason differs: 1 in place of 0.
    log.clear();
    player->play();
    player->finishPlayback(MovieFinishReason::PlaybackError);
    EXPECT_EQ(log, (std::vector<std::string>{"state 1", "state 0", "finished 1"}));
}
