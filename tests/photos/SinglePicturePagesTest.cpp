// The three single-picture pages: a network picture, a held picture sized to
// the view, and the attached-picture preview that answers by notification.
#include "PhotoPictures.h"

#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "widgets/BGPhoViewController.h"
#include "widgets/PhotoPreView.h"
#include "widgets/ShowPhotoViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImageLoader.h"

#include <gtest/gtest.h>

using namespace hs;
using namespace platform;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// Starts each test with empty caches and a server that has one good picture, 300 by 200, and one
// address that answers 404. The preview tests make their pictures in memory and never ask the
// server.
class SinglePicturePagesTest : public ScreenTest {
protected:
    LoopbackHttpServer pictures;
    SinglePicturePagesTest()
    {
        // Cleared so that the picture has to come over the network and cannot be a copy kept from
        // an earlier test.
        RemoteImageCache::sharedCache().clearMemory();
        RemoteImageCache::sharedCache().clearDisk();
        photostest::servePicture(pictures, "big.png", 300, 200);
        pictures.route(
            "GET", "/gone.png", [](const auto&) { return LoopbackReply::text("", "text/plain", 404); });
    }
    // Loads still under way are stopped here, before the server member is destroyed.
    ~SinglePicturePagesTest() override { RemoteImageLoader::sharedLoader().cancelAll(); }
};

} // namespace

TEST_F(SinglePicturePagesTest, NetworkPictureFitsAboveTheBottomAndABadAddressLeavesAWhitePage)
{
    auto page = std::make_shared<BGPhoViewController>();
    page->setImageUrl(pictures.url("/big.png"));
    UiDriver ui = show(page);
    EXPECT_EQ(ui.navigationTitle(), "图片");
    const Rect b = page->view()->bounds();
    // The image view takes the full width and leaves the lowest 80 points of the view free.
    EXPECT_EQ(page->imageView()->frame(), Rect(0, 0, b.width(), b.height() - 80));
    EXPECT_EQ(page->imageView()->contentMode(), ContentMode::ScaleAspectFit);
    // The width is checked as well as the pointer: 300 is the width of the served picture, so
    // another image in its place would not end the wait.
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return page->imageView()->image() && page->imageView()->image()->pixelWidth() == 300; }));

    auto bad = std::make_shared<BGPhoViewController>();
    bad->setImageUrl(pictures.url("/gone.png"));
    navigation->pushViewController(bad, false);
    ui.layout();
    EXPECT_EQ(ui.navigationTitle(), "图片");
    // A failed load leaves nothing on the page to wait for, so the loader itself is asked. The
    // result of the wait is not checked; the lines that follow decide the outcome.
    MainLoopWait::until(
        [&] { return !RemoteImageLoader::sharedLoader().isLoading(pictures.url("/gone.png")); });
    EXPECT_EQ(bad->imageView()->image(), nullptr);
    EXPECT_EQ(bad->view()->backgroundColor(), Color::white());
}

TEST_F(SinglePicturePagesTest, HeldPictureIsAsWideAsTheViewAndLandscapesGetTwiceTheirHeight)
{
    struct Case {
        int w, h;
        double height;
    };
    // The width is fixed at 320 and the height follows the picture's shape. 100 by 100 gives 320,
    // and 100 by 200 gives 640. 400 by 100 would give 80, but a picture wider than it is tall is
    // doubled, so 160. A square is not doubled.
    for (const Case& c : {Case{100, 100, 320}, Case{400, 100, 160}, Case{100, 200, 640}}) {
        auto page
            = std::make_shared<PhotoPreView>(photostest::twoColourPicture(c.w, c.h, {9, 9, 9}, {200, 9, 9}));
        UiDriver ui = show(page);
        EXPECT_EQ(ui.navigationTitle(), "图片");
        const Rect b = page->view()->bounds();
        EXPECT_EQ(page->imageVC()->frame().size, Size(320, c.height)) << c.w << "x" << c.h;
        // The picture is placed by its centre, so one of a different height still sits in the
        // middle of the view.
        EXPECT_EQ(page->imageVC()->center(), Point(b.midX(), b.midY()));
    }
}

// Follows one preview through its life: it receives a picture before it is shown, survives a
// cancelled deletion, receives a second picture, and is closed by a confirmed deletion.
TEST_F(SinglePicturePagesTest, PreviewTakesThePictureByNotificationAndDeletesOnConfirmation)
{
    auto composer = std::make_shared<ViewController>();
    UiDriver ui = show(composer);
    int deletions = 0;
    // The handler counts through a reference to the local above, so that counter has to outlive
    // the registration. The notification is expected to carry no object: it says only that the
    // picture is to go.
    auto token = NotificationCenter::defaultCenter().addObserver(
        ShowPhotoViewController::kDeletePicNotification, [&](const Notification& n) {
            EXPECT_FALSE(n.object.has_value());
            ++deletions;
        });

    auto preview = std::make_shared<ShowPhotoViewController>();
    auto wrapper = std::make_shared<NavigationController>(preview);
    auto picture = photostest::twoColourPicture(60, 40, {1, 2, 3}, {4, 5, 6});
    // Posted after the preview was made and before its view loads. The preview keeps the picture
    // until then and puts it into its image view on loading.
    NotificationCenter::defaultCenter().post(ShowPhotoViewController::kShowPhotoNotification, picture);
    composer->presentViewController(wrapper, true);
    ui.finishAnimations();
    ui.layout();
    // Compares pointers, so the very image that was posted must be shown, not a copy of it.
    EXPECT_EQ(preview->imageView()->image(), picture);
    EXPECT_EQ(preview->imageView()->contentMode(), ContentMode::ScaleAspectFit);

    // "取消" closes only the alert.
    ASSERT_TRUE(ui.tap("删除"));
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "删除");
    EXPECT_EQ(ui.topAlert()->message(), "您确定要删除此图片?");
    ASSERT_TRUE(ui.answerAlert("取消"));
    EXPECT_EQ(deletions, 0);
    // The wrapper is what was presented, so it is the wrapper, not the preview, that must still be
    // there.
    EXPECT_EQ(navigation->presentedViewController(), wrapper);

    // A later post replaces the kept picture; the view shows it once it loads again.
    auto later = photostest::twoColourPicture(10, 10, {7, 7, 7}, {8, 8, 8});
    NotificationCenter::defaultCenter().post(ShowPhotoViewController::kShowPhotoNotification, later);
    // The kept picture and the shown one differ from here on: the post changes only the first, and
    // the image view still holds the earlier picture.
    EXPECT_EQ(preview->image(), later);
    EXPECT_EQ(preview->imageView()->image(), picture);

    ASSERT_TRUE(ui.tap("删除"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    ui.finishAnimations();
    // Exactly one post for two openings of the alert, as the cancelled one sent none.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// Leaves through the back button of a preview that never received a picture.
TEST_F(SinglePicturePagesTest, PreviewBackLeavesWithoutAnimationOrNotification)
{
    auto composer = std::make_shared<ViewController>();
    UiDriver ui = show(composer);
    auto preview = std::make_shared<ShowPhotoViewController>();
    composer->presentViewController(std::make_shared<NavigationController>(preview), false);
    ui.layout();
    // The left item wraps a custom view, so the tap is aimed at that view. Both pointers are
    // checked before it is used.
    auto back = preview->navigationItem().leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->customView(), nullptr);
    ASSERT_TRUE(ui.tap(*back->customView()));
    // Read straight after the tap, with no animations run in between, so the preview must be gone
    // at once.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}
