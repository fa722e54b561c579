// The rotating photo viewer: each button replaces the whole transform, the
// gestures add to it, saving answers with an alert, return slides it away.
#include "PhotoPictures.h"

#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "widgets/PhotoViewer.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SavedPhotosAlbum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace hs;
using namespace platform;

namespace {

struct ViewerHost : ViewController {
    std::shared_ptr<PhotoViewer> viewer = std::make_shared<PhotoViewer>();
    void viewDidLoad() override
    {
        addChildViewController(viewer);
        view()->addSubview(viewer->view());
        viewer->imageView()->setImage(photostest::twoColourPicture(300, 300, {30, 60, 90}, {200, 100, 0}));
        viewer->fadeIn();
    }
};

// Compares the four factors for scale and rotation and leaves the translation out. The tolerance
// is needed because sines and cosines of multiples of pi are not exact.
bool viewerNear(const AffineTransform& a, const AffineTransform& b)
{
    return std::abs(a.a - b.a) < 1e-9 && std::abs(a.b - b.b) < 1e-9 && std::abs(a.c - b.c) < 1e-9
        && std::abs(a.d - b.d) < 1e-9;
}

class PhotoViewerTest : public testing::Test {
protected:
    std::shared_ptr<ViewerHost> host = std::make_shared<ViewerHost>();
    UiDriver ui{UiDriver::showInWindow(host)};
    PhotoViewer& viewer = *host->viewer;

    // All taps come before the clock moves, so repeated presses land while the first animation is
    // still running. The value has to add up per press, not per finished animation.
    void press(const std::string& id, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(ui.tapId(id)) << id;
        ui.advance(PhotoViewer::kButtonDuration);
    }
    // The refusal is global to the album and would reach later tests. Resetting it here also
    // covers a test that an assertion ends early.
    ~PhotoViewerTest() override { SavedPhotosAlbum::setAccessDenied(false); }
};

} // namespace

TEST_F(PhotoViewerTest, ButtonsReplaceTheTransformAndAccumulateTheirOwnValue)
{
    EXPECT_EQ(viewer.view()->center(), Point(160, 250));
    EXPECT_EQ(viewer.imageView()->frame(), Rect(20, 50, 300, 300));
    press("rotate_right", 2);
    EXPECT_NEAR(viewer.roation(), std::numbers::pi, 1e-12);
    EXPECT_TRUE(viewerNear(viewer.imageView()->transform(), AffineTransform::rotation(std::numbers::pi)));
    // Zooming drops the rotation: the picture stands upright at 1.5 times.
    press("zoom_in");
    EXPECT_TRUE(viewerNear(viewer.imageView()->transform(), AffineTransform::scale(1.5, 1.5)));
    // Zooming continues from the 1.5 reached before: 1.5 / 1.5^5 = 1 / 1.5^4, about 0.198.
    press("zoom_out", 5);
    EXPECT_NEAR(viewer.scale(), 1 / std::pow(1.5, 4), 1e-12);
    // The angle was kept at pi while zooming, so one quarter turn back gives pi / 2. The transform
    // is now the rotation alone, without the small scale.
    press("rotate_left");
    EXPECT_NEAR(viewer.roation(), std::numbers::pi / 2, 1e-12);
    EXPECT_TRUE(viewerNear(viewer.imageView()->transform(), AffineTransform::rotation(std::numbers::pi / 2)));
}

TEST_F(PhotoViewerTest, GesturesMoveScaleAndTurnThePicture)
{
    const Point before = viewer.imageView()->center();
    UiMotion(ui).drag(*viewer.imageView(), 30, -20);
    EXPECT_NEAR(viewer.imageView()->center().x, before.x + 30, 1e-6);
    EXPECT_NEAR(viewer.imageView()->center().y, before.y - 20, 1e-6);

    std::shared_ptr<PinchGestureRecognizer> pinch;
    std::shared_ptr<RotationGestureRecognizer> rotation;
    // The recognisers are found by type among the picture's interceptors, as the viewer is not
    // asked for them directly.
    for (const auto& i : viewer.imageView()->touchInterceptors()) {
        if (auto p = std::dynamic_pointer_cast<PinchGestureRecognizer>(i))
            pinch = p;
        if (auto r = std::dynamic_pointer_cast<RotationGestureRecognizer>(i))
            rotation = r;
    }
    ASSERT_TRUE(pinch && rotation);
    UiMotion(ui).pinch(*pinch, 2);
    EXPECT_NEAR(viewer.imageView()->transform().a, 2, 1e-6);
    UiMotion(ui).rotate(*rotation, std::numbers::pi / 2);
    const auto t = viewer.imageView()->transform();
    // A quarter turn of a picture at scale 2 gives a = 2 cos 90° = 0 and b of size 2 sin 90° = 2.
    // Had the turn replaced the scale, b would have size 1. The absolute value leaves the
    // direction of turning open.
    EXPECT_NEAR(t.a, 0, 1e-6);
    EXPECT_NEAR(std::abs(t.b), 2, 1e-6);
}

TEST_F(PhotoViewerTest, SaveAnswersWithAnAlertAndReturnSlidesTheViewerAway)
{
    ASSERT_TRUE(ui.tap("保存"));
    // The answer to saving arrives through the pending work, so the alert is looked for only after
    // that has run.
    ui.runPending();
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "成功提示");
    EXPECT_EQ(ui.topAlert()->message(), "成功保存到相冊");
    EXPECT_EQ(SavedPhotosAlbum::savedPaths().size(), 1u);
    ASSERT_TRUE(ui.answerAlert("知道了"));

    SavedPhotosAlbum::setAccessDenied(true);
    ASSERT_TRUE(ui.tap("保存"));
    ui.runPending();
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "失败提示");
    // The reason for the failure is not tied to a fixed text; it just has to be there.
    EXPECT_FALSE(ui.topAlert()->message().empty());
    ASSERT_TRUE(ui.answerAlert("知道了"));

    ASSERT_TRUE(ui.tap("返回"));
    ui.advance(PhotoViewer::kButtonDuration);
    EXPECT_EQ(viewer.view()->superview(), nullptr);
    // Returning also lets go of the picture view, so it must not be used afterwards. The viewer's
    // own view is still there, moved from y 250 to 720.
    EXPECT_EQ(viewer.imageView(), nullptr);
    EXPECT_EQ(viewer.view()->center(), Point(160, 720));
}
