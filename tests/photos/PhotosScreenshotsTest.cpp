// Pictures of the photo widgets as a person sees them, written into the
// build's screenshots folder (photos-*.png) to be checked by eye.
#include "PhotoPictures.h"
#include "support/BuildPaths.h"
#include "support/LayoutHolds.h"

#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "screenkit/Skin.h"
#include "widgets/CropperViewController.h"
#include "widgets/CycleScrollView.h"
#include "widgets/EScrollerView.h"
#include "widgets/PhotoViewer.h"
#include "widgets/ShowPhotoViewController.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"
#include "widgets/VistaPhotoLoadingView.h"
#include "widgets/VistaPhotoView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace hs;
using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

std::string photosShotPath(const std::string& name)
{
    // The caller's name already carries the extension, such as photos-crop.png, so nothing is
    // appended to it here.
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    return (folder / name).string();
}

// Lays the window out, checks the layout, writes the picture and reads it back from disk. The
// ASSERT lines return only from this helper, so a shot that fails marks the test as failed but the
// test still goes on to its next step.
void photosShoot(UiDriver& ui, const std::string& name)
{
    // Comes first because both the layout check and the renderer read the frames that this call
    // settles.
    ui.layout();
    EXPECT_TRUE(layoutHolds(ui.window())) << name;
    const std::string path = photosShotPath(name);
    // The last argument is the scale. At 2, a window 320 points wide becomes 640 pixels wide,
    // which is the width checked below.
    ASSERT_TRUE(ViewRenderer::writePNG(ui.window(), path, 2)) << path;
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
}

// A landscape of bands, so paging and cropping show something.
ImagePtr photosScene(int w, int h)
{
    // Four bytes for each pixel. The cast on w makes the whole product a size_t, so a large
    // picture does not overflow int.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored one after another: in a picture 640 wide, pixel x 2, y 1 starts at
            // byte (640 + 2) * 4 = 2568.
            auto* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The upper three fifths are sky: with h 480 that is rows 0 to 287, and the ground
            // starts at row 288.
            const bool sky = y < h * 3 / 5;
            // Red grows downwards in the sky, from 90 to 149 when h is 480, and rightwards on the
            // ground, from 40 to 99 when w is 640. Neither sum can pass 255, so the cast loses
            // nothing.
            p[0] = static_cast<std::uint8_t>(sky ? 90 + 100 * y / h : 40 + 60 * x / w);
            // The ground alternates between 130 and 170 in squares of 20 pixels, which makes a
            // shifted, turned or scaled picture easy to notice.
            p[1] = static_cast<std::uint8_t>(sky ? 160 + 60 * y / h : 130 + 40 * ((x / 20 + y / 20) % 2));
            p[2] = static_cast<std::uint8_t>(sky ? 230 : 60);
            p[3] = 255;
        }
    return Image::fromPixels(w, h, std::move(rgba));
}

// The calling screen whose thumbnails the browser opens from. The list is filled in viewDidLoad,
// so the screen must have been shown before a test indexes it.
struct PhotosGrid : ViewController {
    std::vector<std::shared_ptr<ImageView>> thumbs;
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        // The thumbnails start at x 10, 110 and 210, and the last one ends at 300, inside a window
        // 320 wide.
        for (int i = 0; i < 3; ++i) {
            auto thumb = std::make_shared<ImageView>(Rect(10 + 100 * i, 80, 90, 90));
            thumb->setImage(photosScene(90, 90));
            thumb->setClipsToBounds(true);
            view()->addSubview(thumb);
            thumbs.push_back(thumb);
        }
    }
};

// Carries one ready-made view. The content has to be set before the host is shown, because it is
// added once, when the view loads.
struct PhotosHost : ViewController {
    View::Ptr content;
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        view()->addSubview(content);
    }
};

// Gives each test empty picture caches, a skin and a loopback server with two routes: one that
// delivers the scene in full and one that stops part of the way.
class PhotosScreenshots : public ScreenTest {
protected:
    LoopbackHttpServer pictures;
    PhotosScreenshots()
    {
        // The cache is shared by the whole process. A picture left from an earlier test would be
        // shown without a request, and no loading page could be caught.
        RemoteImageCache::sharedCache().clearMemory();
        RemoteImageCache::sharedCache().clearDisk();
        Skin::loadForUser("demo");
        // Encoded once. Both handlers capture the bytes by value, since they answer requests long
        // after this constructor has returned.
        const std::string body = photostest::pngBytes(photosScene(640, 480));
        pictures.route(
            "GET", "/scene.png", [body](const auto&) { return LoopbackReply::text(body, "image/png"); });
        pictures.route("GET", "/stall.png", [body](const auto&) {
            auto reply = LoopbackReply::text(body, "image/png");
            // Two fifths of the bytes are sent before the transfer halts, so the progress rises
            // above zero and then stays there while the picture is taken.
            reply.stallAfterBytes = body.size() * 2 / 5;
            return reply;
        });
    }
    // The destructor body runs before the members are destroyed, so the loads are cancelled while
    // the server they talk to still exists.
    ~PhotosScreenshots() override { RemoteImageLoader::sharedLoader().cancelAll(); }
};

} // namespace

// Takes two shots of one browser: the first page with its picture loaded, then the third page with
// its transfer halted.
TEST_F(PhotosScreenshots, BrowserAlbumPageAndLoadingPage)
{
    auto grid = std::make_shared<PhotosGrid>();
    UiDriver ui = show(grid);
    std::vector<std::shared_ptr<VistaPhoto>> photos;
    for (int i = 0; i < 3; ++i) {
        auto photo = std::make_shared<VistaPhoto>();
        // Only the third photo uses the stalling route, so the first page can finish loading while
        // the last one cannot.
        photo->url = pictures.url(i == 2 ? "/stall.png" : "/scene.png");
        // Valid only after the grid was shown, since that is what creates the thumbnails.
        photo->setSrcImageView(grid->thumbs[static_cast<size_t>(i)]);
        photo->desc = i == 0 ? "春游：孩子们在草地上放风筝" : "";
        photos.push_back(photo);
    }
    auto browser = std::make_shared<VistaPhotoBrowser>();
    browser->setCurrentPhotoIndex(0);
    browser->setPhotos(photos);
    browser->setCanDeletePhoto(true);
    browser->setPhotoBrowserType(1);
    navigation->pushViewController(browser, false);
    ui.layout();
    ASSERT_TRUE(MainLoopWait::until([&] { return photos[0]->image != nullptr; }));
    ui.advance(1);
    photosShoot(ui, "photos-browser.png");

    // The third picture was not prefetched by the first page: its progress shows.
    browser->pager()->setContentOffset({2 * 340, 0});
    // The pager moves in steps of 340, so the page at index 2 rests at 680. The wait also covers
    // the time in which that page does not exist yet, hence the null check before its progress is
    // read.
    ASSERT_TRUE(MainLoopWait::until([&] {
        auto page = browser->pageAt(2);
        return page && page->loadingView()->progress() > 0;
    }));
    photosShoot(ui, "photos-browser-loading.png");
}

// Opens a single photo as an overlay from the middle thumbnail and takes the shot one second after
// its picture has loaded.
TEST_F(PhotosScreenshots, BrowserOverlayOnItsWayHome)
{
    auto grid = std::make_shared<PhotosGrid>();
    UiDriver ui = showRoot(grid);
    auto photo = std::make_shared<VistaPhoto>();
    photo->url = pictures.url("/scene.png");
    photo->setSrcImageView(grid->thumbs[1]);
    auto browser = std::make_shared<VistaPhotoBrowser>();
    browser->setPhotos({photo});
    browser->show();
    ASSERT_TRUE(MainLoopWait::until([&] { return photo->image != nullptr; }));
    ui.advance(1);
    photosShoot(ui, "photos-overlay.png");
}

// Takes three shots in turn, each from a driver of its own, so that each picture shows the window
// that driver was made for.
TEST_F(PhotosScreenshots, PagersViewerAndPreview)
{
    auto content = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto banner = EScrollerView::create(
        Rect(0, 20, 320, 186), {"guide01", "guide02", "guide03"}, {"家校沟通", "班级空间", "学习资源"});
    content->addSubview(banner);
    auto cycle = CycleScrollView::create(Rect(0, 0, 320, 340), CycleScrollView::kHorizontal,
        {Image::named("guide02"), Image::named("guide03")});
    // The pager keeps neighbouring pages beside the current one. This frame clips them, and it
    // also sets the position, as the pager's own frame starts at 0, 0 inside it.
    auto holder = std::make_shared<View>(Rect(0, 220, 320, 340));
    holder->setClipsToBounds(true);
    holder->addSubview(cycle);
    content->addSubview(holder);
    auto host = std::make_shared<PhotosHost>();
    host->content = content;
    UiDriver ui = showRoot(host);
    photosShoot(ui, "photos-pagers.png");

    auto viewerHost = std::make_shared<ViewController>();
    UiDriver viewerUi = showRoot(viewerHost);
    auto viewer = std::make_shared<PhotoViewer>();
    viewerHost->addChildViewController(viewer);
    viewerHost->view()->addSubview(viewer->view());
    viewer->imageView()->setImage(photosScene(300, 300));
    viewer->fadeIn();
    // Turns the picture before the shot, and the second that follows leaves time for the turn to
    // finish.
    ASSERT_TRUE(viewerUi.tapId("rotate_right"));
    viewerUi.advance(1);
    photosShoot(viewerUi, "photos-viewer.png");

    auto composer = std::make_shared<ViewController>();
    UiDriver previewUi = show(composer);
    auto preview = std::make_shared<ShowPhotoViewController>();
    // The preview must already exist to receive this post, and its view must not have loaded yet,
    // because the picture is put into the image view on loading.
    NotificationCenter::defaultCenter().post(
        ShowPhotoViewController::kShowPhotoNotification, photosScene(640, 480));
    composer->presentViewController(std::make_shared<NavigationController>(preview), false);
    photosShoot(previewUi, "photos-preview.png");
}

// Hands the cropper a portrait scene, 640 by 960, before its view loads, and presents it without
// animation.
TEST_F(PhotosScreenshots, AvatarCropScreen)
{
    auto me = std::make_shared<ViewController>();
    UiDriver ui = show(me);
    auto cropper = std::make_shared<CropperViewController>();
    cropper->setImage(photosScene(640, 960));
    me->presentViewController(std::make_shared<NavigationController>(cropper), false);
    ui.layout();
    ui.advance(1);
    photosShoot(ui, "photos-crop.png");
}
