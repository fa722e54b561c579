// The in-app banner (shown, tapped once, timed out), the recorded vibration,
// and turning the interface: callbacks in the platform's order, bounds swapped,
// orientations a screen refuses.
#include "support/UiDriver.h"

#include "platform/ui/Image.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/SystemSound.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Shows banners and turns the interface in windows put up by UiDriver, moving time on with
// advance. In the banner tests a counter captured by reference tells whether the action ran,
// whichever way the banner went: tapped, timed out or replaced. The rotation tests use
// TurningScreen, whose instances can share one log, so a single list shows the order of calls
// across several screens. Played sounds and the current orientation are kept outside the window,
// which is why they are reset around the tests that depend on them.
TEST(NotificationBanner, ShowsTapsOnceAndVibrationIsRecorded)
{
    auto window = UiDriver::showInWindow(std::make_shared<ViewController>());
    UiDriver ui(window);
    int taps = 0;
    SystemSound::reset();
    NotificationBanner::show("李老师", "[图片]", Image::named("avatar_0"), 1, [&] { ++taps; });
    SystemSound::play(SystemSound::kVibrate);

    EXPECT_TRUE(ui.showing("李老师"));
    EXPECT_TRUE(ui.showing("[图片]"));
    auto banner = NotificationBanner::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->frame(), Rect(0, 20, 320, NotificationBanner::kHeight));

    ASSERT_TRUE(ui.tap("李老师"));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(ui.notShowing("李老师"));
    EXPECT_EQ(NotificationBanner::current(), nullptr);
    // A second tap on the same place reaches the screen, not the action.
    ui.tapAt(Point{160, 50});
    // Two seconds is past the banner's duration of one, so this also shows that the time running
    // out after a tap does not run the action again.
    ui.advance(2);
    EXPECT_EQ(taps, 1);

    EXPECT_EQ(SystemSound::played(), std::vector<SystemSound::SoundId>{4095});
    EXPECT_EQ(SystemSound::vibrationCount(), 1);
}

TEST(NotificationBanner, GoesAwayAfterItsDurationWithoutRunningTheAction)
{
    auto window = UiDriver::showInWindow(std::make_shared<ViewController>());
    UiDriver ui(window);
    int taps = 0;
    NotificationBanner::show("通知", "明天放假", Image::named("avatar_0"), 1, [&] { ++taps; });
    // 0.9 seconds is just short of the duration of 1, and the further 0.2 makes 1.1, so the two
    // checks bracket the moment the banner leaves.
    ui.advance(0.9);
    EXPECT_TRUE(ui.showing("通知"));
    ui.advance(0.2);
    EXPECT_TRUE(ui.notShowing("通知"));
    EXPECT_EQ(taps, 0);
}

TEST(NotificationBanner, ANewBannerReplacesTheShownOneAndOneWithoutActionJustCloses)
{
    auto window = UiDriver::showInWindow(std::make_shared<ViewController>());
    UiDriver ui(window);
    int firstTaps = 0;
    NotificationBanner::show("第一条", "", nullptr, 5, [&] { ++firstTaps; });
    // No action is passed here, so the tap below must close the banner without one to call.
    NotificationBanner::show("第二条", "内容", nullptr, 1);
    EXPECT_TRUE(ui.notShowing("第一条"));
    ASSERT_TRUE(ui.tap("第二条"));
    EXPECT_TRUE(ui.notShowing("第二条"));
    // Six seconds outlasts the first banner's duration of 5, so its action is shown not to run
    // late after the replacement.
    ui.advance(6);
    EXPECT_EQ(firstTaps, 0);
}

TEST(NotificationBanner, WithoutAKeyWindowNothingShowsButTheRequestIsKept)
{
    // This test puts up no window and relies on no key window being left from an earlier test.
    // show still returns a banner holding its text.
    auto banner = NotificationBanner::show("标题", "内容", nullptr, 1);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isShown());
    EXPECT_EQ(banner->detail(), "内容");
}

// A screen that writes down the rotation calls it hears.
struct TurningScreen : ViewController {
    // Not owned: the log must outlive the screen. The tests declare the log first, so it is
    // destroyed last.
    std::vector<std::string>* log;
    std::string name;
    unsigned supported = OrientationMask::AllButUpsideDown;
    // A second way to refuse, separate from the supported mask. ScreensRefuseWhatTheyDoNotSupport
    // sets one at a time to show that either alone is enough to stop a turn.
    bool portraitOnly = false;
    // Size of the view at the moment of the animate call, kept so that a test can tell whether the
    // bounds had already turned by then.
    Size boundsAtWillAnimate;

    TurningScreen(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) { }
    unsigned supportedInterfaceOrientations() const override { return supported; }
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override
    {
        return !portraitOnly || o == InterfaceOrientation::Portrait;
    }
    void willRotateToInterfaceOrientation(InterfaceOrientation o, double d) override
    {
        // Logged before the base class is called, so entries that the base call might set off in
        // other screens come after this one.
        log->push_back(name + " will " + std::to_string(int(o)));
        ViewController::willRotateToInterfaceOrientation(o, d);
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation o, double d) override
    {
        boundsAtWillAnimate = view()->bounds().size;
        log->push_back(name + " animate " + std::to_string(int(o)));
        ViewController::willAnimateRotationToInterfaceOrientation(o, d);
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override
    {
        log->push_back(name + " did from " + std::to_string(int(from)));
        ViewController::didRotateFromInterfaceOrientation(from);
    }
};

struct Rotation : ::testing::Test {
    // The orientation belongs to InterfaceRotation, not to a window. Without the reset, a test
    // that ends in landscape would hand that orientation to the next one, whose "did from 0" and
    // refusal checks count on starting in portrait.
    void TearDown() override { InterfaceRotation::reset(); }
};

TEST_F(Rotation, CallbacksComeInThePlatformsOrderWithBoundsSwapped)
{
    std::vector<std::string> log;
    auto screen = std::make_shared<TurningScreen>(&log, "list");
    auto nav = std::make_shared<NavigationController>(screen);
    auto window = UiDriver::showInWindow(nav);
    UiDriver ui(window);

    // With the default duration only the will and animate calls have come when rotate returns; the
    // did call follows once kDuration has passed. The log holds orientations as numbers:
    // LandscapeLeft is 2 and Portrait is 0.
    ASSERT_TRUE(InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeLeft));
    // The navigation controller passes the calls to the screen it shows.
    EXPECT_EQ(log, (std::vector<std::string>{"list will 2", "list animate 2"}));
    EXPECT_EQ(window->bounds().size, (Size{568, 320}));
    // 568 is the landscape width, so the bounds are swapped before the animate call and a screen
    // can lay itself out for its new size there.
    EXPECT_EQ(screen->boundsAtWillAnimate.width, 568);
    EXPECT_EQ(InterfaceRotation::statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(screen->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);

    ui.advance(InterfaceRotation::kDuration);
    EXPECT_EQ(log.back(), "list did from 0");

    log.clear();
    // A duration of 0 completes the turn inside rotate, so the did call is in the log without any
    // advance. It names the orientation left behind, 2.
    ASSERT_TRUE(InterfaceRotation::rotate(*window, InterfaceOrientation::Portrait, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"list will 0", "list animate 0", "list did from 2"}));
    EXPECT_EQ(window->bounds().size, (Size{320, 568}));
}

TEST_F(Rotation, ScreensRefuseWhatTheyDoNotSupport)
{
    std::vector<std::string> log;
    auto screen = std::make_shared<TurningScreen>(&log, "form");
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);

    // Upside down is not among the phone's default orientations.
    EXPECT_FALSE(InterfaceRotation::rotate(*window, InterfaceOrientation::PortraitUpsideDown));
    screen->portraitOnly = true;
    EXPECT_FALSE(InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeRight));
    screen->portraitOnly = false;
    screen->supported = OrientationMask::Portrait;
    EXPECT_FALSE(InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeRight));
    // Checked after three refusals: a turn is decided on before any screen is told, so a refused
    // one leaves neither a will call nor changed bounds.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window->bounds().size, (Size{320, 568}));
    // Turning to where it already is does nothing.
    EXPECT_FALSE(InterfaceRotation::rotate(*window, InterfaceOrientation::Portrait));
}

TEST_F(Rotation, APresentedScreenDecidesAndEveryScreenShownHears)
{
    std::vector<std::string> log;
    auto root = std::make_shared<TurningScreen>(&log, "root");
    auto window = UiDriver::showInWindow(root);
    UiDriver ui(window);
    auto player = std::make_shared<TurningScreen>(&log, "player");
    // Root's portrait mask would refuse LandscapeRight, so the turn can succeed only if the
    // player's landscape mask is the one consulted.
    player->supported = OrientationMask::Landscape;
    root->presentViewController(player, false);
    root->supported = OrientationMask::Portrait; // not asked: the player is in front

    ASSERT_TRUE(InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeRight, 0));
    // Each phase reaches both screens before the next begins, the presenting screen ahead of the
    // presented one. With a duration of 0 all six calls are in the log when rotate returns.
    EXPECT_EQ(log,
        (std::vector<std::string>{"root will 3", "player will 3", "root animate 3", "player animate 3",
            "root did from 0", "player did from 0"}));
    EXPECT_EQ(player->view()->bounds().size, (Size{568, 320}));
}

} // namespace
