// The crop frame view (fitting, handles, the 30-point minimum, moving inside
// the picture, the cut) and the two crop screens.
#include "PhotoPictures.h"

#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "widgets/CropFrameLayer.h"
#include "widgets/CropFrameView.h"
#include "widgets/CropperViewController.h"
#include "widgets/ImageCropper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;

namespace {

// The crop view is made with the host and not in viewDidLoad, so the fixture can refer to it
// whatever the moment the view is loaded.
struct CropHost : ViewController {
    std::shared_ptr<CropFrameView> crop = std::make_shared<CropFrameView>(Rect(0, 0, 320, 480));
    void viewDidLoad() override { view()->addSubview(crop); }
};

class CropFrameViewTest : public testing::Test {
protected:
    // The order of these three members matters: they are initialised from top to bottom, and both
    // the driver and the reference use the host.
    std::shared_ptr<CropHost> host = std::make_shared<CropHost>();
    UiDriver ui{UiDriver::showInWindow(host)};
    CropFrameView& crop = *host->crop;

    // A finger on a point of the shown picture, moved through the points given.
    void dragInPicture(Point from, std::initializer_list<Point> through)
    {
        // Points are given in the shown picture's own coordinates and converted at the moment of
        // each touch. The finger is lifted at the last point it moved to, so the end adds no
        // movement.
        auto toWindow = [&](Point p) { return crop.imageView()->convertPointToView(p, nullptr); };
        ui.touch(TouchPhase::Began, toWindow(from));
        Point last = from;
        for (Point p : through) {
            ui.touch(TouchPhase::Moved, toWindow(p));
            last = p;
        }
        ui.touch(TouchPhase::Ended, toWindow(last));
    }
};

} // namespace

TEST_F(CropFrameViewTest, APictureTwiceAsWideIsShownAtHalfSizeAndCutAtFullSize)
{
    // 600 wide for an area of 300: factor 2.
    auto picture = photostest::twoColourPicture(600, 300, {255, 0, 0}, {0, 0, 255});
    crop.setImage(picture);
    EXPECT_DOUBLE_EQ(crop.scalingFactor(), 2);
    EXPECT_EQ(crop.imageView()->bounds().size, Size(300, 150));
    EXPECT_EQ(crop.imageView()->center(), Point(crop.bounds().midX(), crop.bounds().midY()));
    EXPECT_EQ(crop.cropView()->frame(), crop.imageView()->frame());
    EXPECT_EQ(crop.imageView()->layer().shadowOffset, Size(3, 3));
    // The default rectangle follows the factor.
    EXPECT_EQ(crop.translatedCropRect(), Rect(5, 5, 50, 50));

    // The region is given in picture units and halved for the screen: (200, 40, 360, 240) becomes
    // (100, 20, 180, 120). The bottom-right mark then sits at 100 + 180 = 280 and 20 + 120 = 140.
    crop.setCropRegionRect(Rect(200, 40, 360, 240));
    EXPECT_EQ(crop.translatedCropRect(), Rect(100, 20, 180, 120));
    // The corner marks move at once.
    EXPECT_EQ(crop.cropView()->rightBottomCorner()->center(), Point(280, 140));
    EXPECT_EQ(crop.cropView()->leftTopCorner()->center(), Point(100, 20));
    auto cut = crop.getCroppedImage();
    ASSERT_NE(cut, nullptr);
    // The cut has the size of the region in the picture, 360 × 240, not the 180 × 120 seen on the
    // screen.
    EXPECT_EQ(cut->pixelWidth(), 360);
    EXPECT_EQ(cut->pixelHeight(), 240);
    // Left of the picture's middle red, right of it blue.
    EXPECT_EQ(photostest::pixelAt(*cut, 50, 10), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(photostest::pixelAt(*cut, 150, 10), (std::array<std::uint8_t, 3>{0, 0, 255}));
}

TEST_F(CropFrameViewTest, TheCutTakesTheStoredBitmapOfAScaleTwoPictureAndKeepsItsOrientation)
{
    // 200 × 100 points at scale 2, stored turned.
    auto picture = photostest::twoColourPicture(400, 200, {0, 200, 0}, {200, 200, 0}, 2)
                       ->withOrientation(ImageOrientation::Right);
    crop.setImage(picture);
    // Scale 2 turns this region into the pixels (180, 20, 60 × 40) of the stored bitmap. The
    // colours meet at pixel 200, which is x 20 in the cut, so x 5 and x 55 lie on either side. The
    // pixels aren't turned; the orientation is only handed on.
    crop.setCropRegionRect(Rect(90, 10, 30, 20));
    auto cut = crop.getCroppedImage();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixelWidth(), 60);
    EXPECT_EQ(cut->pixelHeight(), 40);
    EXPECT_EQ(cut->scale(), 2);
    EXPECT_EQ(cut->orientation(), ImageOrientation::Right);
    EXPECT_EQ(photostest::pixelAt(*cut, 5, 5), (std::array<std::uint8_t, 3>{0, 200, 0}));
    EXPECT_EQ(photostest::pixelAt(*cut, 55, 5), (std::array<std::uint8_t, 3>{200, 200, 0}));
}

TEST_F(CropFrameViewTest, CornersResizeDownToThirtyPointsAndTheOtherEdgesStay)
{
    crop.setImage(photostest::twoColourPicture(300, 460, {9, 9, 9}, {99, 99, 99}));
    // The numbers below rely on factor 1, where shown points and picture units are the same.
    ASSERT_DOUBLE_EQ(crop.scalingFactor(), 1);
    crop.setCropRegionRect(Rect(50, 50, 100, 100));
    // Top-left towards the bottom-right: it stops before 30 points.
    dragInPicture({50, 50}, {{80, 90}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(80, 90, 70, 60));
    EXPECT_EQ(crop.cropRect(), Rect(80, 90, 70, 60));
    // At x 119 the width is 31 and the step is taken. At 121 it would be 29, so the whole step is
    // dropped, its harmless change of y included. The rectangle keeps the last step that fitted
    // and isn't trimmed to exactly 30.
    dragInPicture({80, 90}, {{119, 100}, {121, 105}, {125, 125}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(119, 100, 31, 50));

    // Bottom-right grows; top-right and bottom-left work from their corners.
    dragInPicture({150, 150}, {{200, 220}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(119, 100, 81, 120));
    // The left edge 119 and the bottom edge 220 stay, giving 230 - 119 = 111 by 220 - 60 = 160.
    dragInPicture({200, 100}, {{230, 60}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(119, 60, 111, 160));
    // Now the right edge 230 and the top edge 60 stay, giving 230 - 100 = 130 by 250 - 60 = 190.
    dragInPicture({119, 220}, {{100, 250}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(100, 60, 130, 190));
    EXPECT_EQ(crop.cropView()->leftBottomCorner()->center(), Point(100, 250));
    // A touch away from the corners and outside the rectangle drags nothing.
    dragInPicture({20, 400}, {{60, 420}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(100, 60, 130, 190));
}

TEST_F(CropFrameViewTest, DraggingTheInsideStopsAtTheEdgeAndFollowsTheFingerBack)
{
    crop.setImage(photostest::twoColourPicture(300, 460, {9, 9, 9}, {99, 99, 99}));
    crop.setCropRegionRect(Rect(50, 50, 100, 100));
    dragInPicture({100, 100}, {{90, 95}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(40, 45, 100, 100));
    // Against the left edge it stays, then moves back at once.
    dragInPicture({100, 100}, {{50, 100}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(40, 45, 100, 100));
    // 40 points left would touch the edge: it stays, yet the finger's way back counts at once.
    dragInPicture({60, 100}, {{20, 100}, {30, 100}});
    EXPECT_EQ(crop.translatedCropRect(), Rect(50, 45, 100, 100));
    // The drawn rectangle is read only after a layout pass, unlike translatedCropRect, which is
    // right straight after the drag.
    ui.layout();
    EXPECT_EQ(crop.cropView()->drawnRect(), Rect(50, 45, 100, 100));
}

class CropScreensTest : public ScreenTest {
protected:
    testsupport::FakeCommunityServer community;
};

TEST_F(CropScreensTest, TheAvatarCutIsUploadedThenChangeAvatarIsPostedAndTheScreenCloses)
{
    community.setToken(std::nullopt);
    // The first upload fails on the server, the second succeeds.
    int uploads = 0;
    community.on("api/account.profileimage", [&](const testsupport::CommunityCall&) {
        return ++uploads == 1 ? testsupport::LoopbackReply::text("down", "text/plain", 500)
                              : testsupport::LoopbackReply::json({{"result", 1}});
    });
    int changes = 0;
    // The observer counts into a local of this test, and the returned token is held until its end.
    auto token = NotificationCenter::defaultCenter().addObserver(
        CropperViewController::kChangeAvatarNotification, [&](const Notification& n) {
            EXPECT_FALSE(n.object.has_value());
            ++changes;
        });

    auto me = std::make_shared<ViewController>();
    UiDriver ui = show(me);
    auto cropper = std::make_shared<CropperViewController>();
    // Red left of x 200, blue right of it; the square (80, 170, 180 × 180) spans both.
    auto picture = photostest::twoColourPicture(400, 960, {250, 20, 20}, {20, 20, 250});
    cropper->setImage(picture);
    me->presentViewController(std::make_shared<NavigationController>(cropper), true);
    ui.finishAnimations();
    ui.layout();
    EXPECT_EQ(ui.navigationTitle(), "裁剪头像");
    EXPECT_EQ(cropper->cropperView()->cropRect(), Rect(80, 170, 180, 180));

    auto write = cropper->navigationItem().rightBarButtonItem()->customView();
    ASSERT_TRUE(ui.tap(*write));
    EXPECT_TRUE(ui.showsOverlayText("上传中..."));
    // Pressing again while it uploads sends nothing more.
    ASSERT_TRUE(ui.tap(*write));
    auto cut = cropper->oneImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 180);
    EXPECT_EQ(cut->pixelHeight(), 180);
    // The colours meet at 200 - 80 = 120 in the cut, so x 10 is red and x 170 is blue.
    EXPECT_EQ(photostest::pixelAt(*cut, 10, 10), (std::array<std::uint8_t, 3>{250, 20, 20}));
    EXPECT_EQ(photostest::pixelAt(*cut, 170, 170), (std::array<std::uint8_t, 3>{20, 20, 250}));

    // A failed upload leaves the screen as it was.
    ASSERT_TRUE(MainLoopWait::until([&] { return !ui.showsOverlayText("上传中..."); }));
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_NE(navigation->presentedViewController(), nullptr);

    // The same button has to work again after the failure, so the block against double presses
    // must be lifted when an upload fails and not only when it succeeds.
    ASSERT_TRUE(ui.tap(*write));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("上传成功"); }));
    EXPECT_EQ(uploads, 2);
    auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.method, "MULTIPART");
    // The success text comes first. The notification and the closing follow only after a delay,
    // which is why the clock is moved on before they are checked.
    EXPECT_EQ(changes, 0);
    ui.advance(1.0 + 0.5);
    ui.finishAnimations();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(CropScreensTest, MoveAndScaleShowsThePictureStretchedAndCancelCloses)
{
    auto me = std::make_shared<ViewController>();
    UiDriver ui = show(me);
    auto picture = photostest::twoColourPicture(100, 50, {1, 1, 1}, {2, 2, 2});
    auto cropper = std::make_shared<ImageCropper>(picture);
    // The status bar has already changed before the screen is presented, so constructing the
    // cropper is enough to do it.
    EXPECT_EQ(Application::sharedApplication().statusBarStyle(), StatusBarStyle::LightContent);
    me->presentViewController(cropper, true);
    ui.finishAnimations();
    ui.layout();
    EXPECT_EQ(cropper->scrollView()->frame(), Rect(0, 45, 320, 480));
    // A picture of 100 × 50 fills 320 × 480, so its proportions are not kept.
    EXPECT_EQ(cropper->imageView()->frame(), Rect(0, 0, 320, 480));
    EXPECT_DOUBLE_EQ(cropper->scrollView()->zoomScale(), 1);
    EXPECT_DOUBLE_EQ(cropper->scrollView()->maximumZoomScale(), 2);
    EXPECT_TRUE(ui.shows("Move and Scale"));
    // This button leaves the screen open; only the cancel button after it closes it.
    ASSERT_TRUE(ui.tap("完成"));
    EXPECT_EQ(navigation->presentedViewController(), cropper);
    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
