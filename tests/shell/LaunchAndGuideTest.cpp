// The launch branches of the application delegate and the first-start guide.
#include "ShellFixture.h"

#include "account/LoginPageViewController.h"
#include "activity/HuoDongHomeVC.h"
#include "clients/chat/Encapsulator.h"
#include "shell/NewGuideViewController.h"
#include "shell/QLNAppDelegate.h"
#include "core/LoginerUtil.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>

using namespace hs;

using namespace platform;

namespace {

// Starts the application delegate on prepared settings and checks which root it chooses: the
// guide, the sign-in stack or the main tab bar. launch() replaces the running application while
// the stored settings stay, so a second call within a test acts as the next start of the program,
// and settings have to be written before it. Further tests cover the expired token and the removal
// of voice files, and the guide's own tests begin from a first launch made in their SetUp.
class LaunchTest : public ShellTest {
protected:
    std::shared_ptr<QLNAppDelegate> launch()
    {
        Application::sharedApplication().reset();
        auto delegate = std::make_shared<QLNAppDelegate>();
        // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Application::sharedApplication().launch(delegate));
        return delegate;
    }
    // What the previous run's sign-in left behind.
    static void storePreviousSession()
    {
        auto& d = UserDefaults::standard();
        d.setString("userType", "2");
        d.setString("userName", "张三");
        // Stored under the name that accessToken() reads back, so the clearing check covers the
        // token as well as the two plain settings.
        LoginerUtil::setSecret("accessToken", std::string("old-token"));
    }
    static void expectPreviousSessionCleared()
    {
        auto& d = UserDefaults::standard();
        EXPECT_FALSE(d.hasKey("userType"));
        EXPECT_FALSE(d.hasKey("userName"));
        EXPECT_FALSE(LoginerUtil::accessToken());
    }
    static ViewController::Ptr root()
    {
        // Goes through the shared application and not through a delegate held by the test, so
        // after a second launch it gives the new window's root.
        return Application::sharedApplication().delegate()->window()->rootViewController();
    }
};

TEST_F(LaunchTest, FirstLaunchShowsTheGuideEvenForASignedInUser)
{
    auto& d = UserDefaults::standard();
    // Marks the user as signed in while everLaunched is still unset: the guide must win over the
    // main screen.
    d.setBool("KEY_ISLOGINED", true);
    storePreviousSession();
    auto app = launch();

    auto guide = std::dynamic_pointer_cast<NewGuideViewController>(root());
    ASSERT_TRUE(guide);
    EXPECT_EQ(app->guide(), guide);
    EXPECT_TRUE(app->window()->isKeyWindow());
    EXPECT_EQ(app->signInChainStarts(), 0);
    EXPECT_TRUE(d.boolForKey("everLaunched"));
    // Both flags are true now. everLaunched records the start itself, while firstLaunch stays true
    // until the guide's button is pressed, which is why the second launch below shows the guide
    // again.
    EXPECT_TRUE(d.boolForKey("firstLaunch"));
    EXPECT_FALSE(d.boolForKey("KEY_IS_LOGIN_DIRECT"));
    EXPECT_EQ(d.stringForKey("skin_title"), "iOS7NavBk1");
    EXPECT_EQ(Application::sharedApplication().statusBarStyle(), StatusBarStyle::LightContent);
    expectPreviousSessionCleared();

    // Quitting on the guide shows it again next time.
    d.reload();
    launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<NewGuideViewController>(root()));
}

TEST_F(LaunchTest, LaterLaunchesShowSignInOrTheMainScreen)
{
    struct Case {
        bool signedIn;
        bool mainScreen;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        reset();
        auto& d = UserDefaults::standard();
        // This pair is the state after a finished guide, so the launch goes on to look at the
        // sign-in flag.
        d.setBool("everLaunched", true);
        d.setBool("firstLaunch", false);
        // Stored as the opposite of what is expected afterwards, so that the check proves the
        // launch wrote it: the signed-in case starts with false and must end with true.
        d.setBool("KEY_IS_LOGIN_DIRECT", !c.mainScreen);
        d.setBool("KEY_ISLOGINED", c.signedIn);
        // Differs from the iOS7NavBk1 that a first launch sets, so an overwritten skin would be
        // noticed.
        d.setString("skin_title", "iOS7NavBk2");
        storePreviousSession();
        auto app = launch();
        UiDriver ui(app->window());

        EXPECT_EQ(d.boolForKey("KEY_IS_LOGIN_DIRECT"), c.mainScreen);
        EXPECT_EQ(app->signInChainStarts(), c.mainScreen ? 1 : 0);
        EXPECT_EQ(d.stringForKey("skin_title"), "iOS7NavBk2");
        EXPECT_FALSE(app->guide());
        // Holds in both cases: the main screen, too, starts without the old session's values and
        // signs in anew through the chain counted above.
        expectPreviousSessionCleared();
        if (c.mainScreen) {
            auto tabs = std::dynamic_pointer_cast<BadgeTabBarController>(root());
            ASSERT_TRUE(tabs);
            EXPECT_TRUE(tabs->isMainTabbar());
            EXPECT_EQ(tabs->tabBar()->frame().height(), 50);
            EXPECT_EQ(tabs->minimumHeightToDisplayTitle(), 40);
            EXPECT_TRUE(std::dynamic_pointer_cast<HuoDongHomeVC>(selectedStack(*tabs)->topViewController()));
            EXPECT_TRUE(selectedStack(*tabs)->topViewController()->isVisible());
        } else {
            auto nav = std::dynamic_pointer_cast<NavigationController>(root());
            ASSERT_TRUE(nav);
            EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));
            EXPECT_FALSE(nav->navigationBar()->isTranslucent());
            EXPECT_TRUE(ui.shows("登录"));
        }
    }
}

TEST_F(LaunchTest, SignInScreenReplacesTheMainScreenAndSkinFollowsTheUser)
{
    auto& d = UserDefaults::standard();
    d.setBool("everLaunched", true);
    d.setBool("KEY_ISLOGINED", true);
    // The skin is found in two steps: this setting names the current user, and that name is itself
    // a key whose value "2" ends up in iOS7NavBk2.
    d.setString("KEY_loginName_NOW", "13900000000");
    d.setString("13900000000", "2");
    auto app = launch();
    app->setUserFace();
    EXPECT_EQ(d.stringForKey("skinName"), "13900000000");
    EXPECT_EQ(d.stringForKey("skin_title"), "iOS7NavBk2");

    // A rejected background step swaps in the sign-in screen without a message.
    app->getLoginPaper();
    auto nav = std::dynamic_pointer_cast<NavigationController>(root());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));
    UiDriver ui(app->window());
    // Alerts, toasts and overlays are separate ways to show a message, so all three must be empty.
    EXPECT_TRUE(ui.alerts().empty());
    EXPECT_TRUE(ui.toasts().empty());
    EXPECT_TRUE(ui.overlays().empty());
}

TEST_F(LaunchTest, TokenExpiryShowsItsOverlayForOneSecondThenTheSignInScreen)
{
    // With nothing stored, this launch ends on the guide, which is not a navigation stack. The
    // stack found as root further down must therefore come from the expiry.
    auto app = launch();
    UiDriver ui(app->window());
    int notices = 0;
    bool overlayGoneAtNotice = false;
    // The observer looks at the overlay in the moment of the notice; a check made afterwards could
    // not tell which of the two came first.
    auto token = NotificationCenter::defaultCenter().addObserver("TokenDidExpired", [&](const auto&) {
        ++notices;
        overlayGoneAtNotice = !ui.showsOverlayText("token过期,重新登陆录");
    });
    ui.advance(0); // the driven clock from here on
    // Built on an empty request and not started: the test needs just its message, called directly.
    TolerantJSONRequestOperation operation(HttpRequest{});
    operation.showMsg();

    auto overlays = ui.overlays();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->mode(), HudMode::Text);
    EXPECT_EQ(overlays[0]->labelText(), "token过期,重新登陆录");
    EXPECT_EQ(overlays[0]->margin(), 10);
    // The overlay hangs on the window itself and not on a screen, so changing the root does not
    // take it away.
    EXPECT_EQ(overlays[0]->superview(), app->window().get());
    // Stops just short of the second: at 0.9 the text is still up and no notice is out, and the
    // further 0.1 brings exactly one.
    ui.advance(0.9);
    EXPECT_TRUE(ui.showsOverlayText("token过期,重新登陆录"));
    EXPECT_EQ(notices, 0);
    ui.advance(0.1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(overlayGoneAtNotice);
    // The session is over: the sign-in screen is the window's root.
    auto nav = std::dynamic_pointer_cast<NavigationController>(root());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));
    // At the notice the text no longer counts as shown, but its view stays in the window while it
    // fades. The overlays vector still holds it, so its superview can be read after the removal.
    ui.advance(ProgressHud::kFadeDuration);
    EXPECT_EQ(overlays[0]->superview(), nullptr) << "removed from the window once hidden";
}

TEST_F(LaunchTest, RemoveTempFileDeletesRecordedVoiceOnly)
{
    namespace fs = std::filesystem;
    fs::path tmp = AppPaths::tmp();
    fs::create_directories(tmp / "chat" / "deep");
    // Voice files at three depths show that the search goes into subfolders; the two others show
    // that the .spx ending decides, even for a file lying next to a voice file.
    for (const char* name : {"a.spx", "chat/b.spx", "chat/deep/c.spx", "chat/keep.ogg", "keep.txt"})
        std::ofstream(tmp / name) << "x";
    launch()->removeTempFile();
    EXPECT_FALSE(fs::exists(tmp / "a.spx"));
    EXPECT_FALSE(fs::exists(tmp / "chat/deep/c.spx"));
    EXPECT_TRUE(fs::exists(tmp / "chat/keep.ogg"));
    EXPECT_TRUE(fs::exists(tmp / "keep.txt"));
    // What the removal rightly spared is deleted by hand, so that it does not lie in the temporary
    // folder for other tests.
    fs::remove_all(tmp / "chat");
    fs::remove(tmp / "keep.txt");
}

// What a program killed while recording leaves in Documents/voice, taken while
// the recording runs, goes at the next start; a finished voice file stays.
TEST_F(LaunchTest, AnUnfinishedRecordingOfAKilledProgramGoesAtTheNextStart)
{
    namespace fs = std::filesystem;
    std::vector<std::int16_t> samples(8000 * 2); // two seconds: audio pages are on disk
    // A sawtooth that repeats every 40 samples and runs from -8000 (0 * 400 - 8000) up to 7600 (39
    // * 400 - 8000), so the recording is not silence.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i % 40) * 400 - 8000);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    // Returns while the writer is still open, so the caller decides how the recording ends. The
    // path is returned too, since the file is checked after the writer is done.
    auto record = [&] {
        std::string path = Encapsulator::defaultFileName();
        auto writer = Encapsulator::initWithFileName(path);
        writer->prepareForEncapsulating();
        // The length is in bytes: 16000 samples of two bytes give 32000.
        writer->inputPCMDataFromBuffer(bytes, static_cast<std::uint32_t>(samples.size() * 2));
        return std::make_pair(path, writer);
    };
    const fs::path folder = AppPaths::documents() + "/voice";
    auto [kept, keptWriter] = record();
    keptWriter->stopEncapsulating(false);
    // Stopping does not mean that the file is complete yet. Without this wait the folder copied
    // below could hold an unfinished version of the voice that is meant to stay.
    keptWriter->waitUntilFinished();

    // The folder as a kill in the middle of the second recording leaves it.
    auto [cut, cutWriter] = record();
    // A kill cannot be carried out inside the test, so its result is put together: copy the folder
    // while the second writer is open, stop that writer, then put the copy back.
    const fs::path left = fs::path(AppPaths::tmp()) / "killed-voice";
    fs::remove_all(left);
    fs::create_directories(left);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy(entry.path(), left / entry.path().filename());
    // The writer still has to end in this process. What this stop changes in the folder would not
    // happen in a kill, so the copy made before it is what counts.
    cutWriter->stopEncapsulating(true);
    cutWriter->waitUntilFinished();
    // With skip_existing the finished voice is left as it is and just the files that are gone from
    // the folder return.
    for (const auto& entry : fs::directory_iterator(left))
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::skip_existing);
    fs::remove_all(left);
    // The unfinished file must be there and hold data before the launch; otherwise its absence
    // afterwards would prove nothing.
    ASSERT_TRUE(fs::exists(cut));
    ASSERT_GT(fs::file_size(cut), 0u);

    launch();
    std::vector<std::string> names;
    // Lists the whole folder instead of asking for one path, so anything else the interrupted
    // recording left beside its file would fail the comparison too.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{fs::path(kept).filename().string()})
        << "only the finished voice stays";
    EXPECT_GT(fs::file_size(kept), 0u);
    fs::remove_all(folder);
}

// Inherits the launch helpers and stores no settings, so its launch is a first one and the tests
// begin on the guide's first page.
class GuideTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        app = launch();
        guide = app->guide();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // guide without a null check.
        ASSERT_TRUE(guide);
        // A driver made for this one call: the scroll view needs its laid-out sizes before a test
        // moves it.
        UiDriver(app->window()).layout();
    }
    void scrollTo(double x) { guide->scrollView->setContentOffset(Point{x, 0}); }

    std::shared_ptr<QLNAppDelegate> app;
    std::shared_ptr<NewGuideViewController> guide;
};

TEST_F(GuideTest, ThreePagesWithTheStartButtonOnTheLastOnly)
{
    UiDriver ui(app->window());
    EXPECT_EQ(guide->arrayPages, (std::vector<std::string>{"guide01", "guide02", "guide03"}));
    // Three pages of 320 points each.
    EXPECT_EQ(guide->scrollView->contentSize().width, 960);
    EXPECT_TRUE(guide->scrollView->isPagingEnabled());
    EXPECT_EQ(guide->pageControl->numberOfPages(), 3);
    EXPECT_FALSE(ui.shows("立即体验"));

    // The page changes halfway between two pages, at 160 and 480: 159 is still page 0 and 161
    // already page 1, 479 is page 1 and 481 page 2. The last step goes back from the third page to
    // see the button disappear again.
    struct Step {
        double offset;
        int page;
        bool start;
    } steps[] = {
        {159, 0, false}, {161, 1, false}, {320, 1, false}, {481, 2, true}, {640, 2, true}, {479, 1, false}};
    for (const auto& s : steps) {
        scrollTo(s.offset);
        ui.layout();
        EXPECT_EQ(guide->pageControl->currentPage(), s.page) << s.offset;
        EXPECT_EQ(ui.shows("立即体验"), s.start) << s.offset;
    }
}

TEST_F(GuideTest, ThePageDotsShowOverThePictures)
{
    // A pure red, so that the dot can be told from the picture behind it.
    guide->pageControl->setCurrentPageIndicatorTintColor(Color(1, 0, 0));
    // At scale 1 a pixel is a point, so view coordinates can be used as pixel positions.
    const auto pixels = ViewRenderer::renderPixels(*app->window(), 1);
    // The current dot is the first of three, 16 points apart, centred in the control.
    const Rect dots = guide->pageControl->convertRectToView(guide->pageControl->bounds(), nullptr);
    // The control's middle is the middle dot, so the first one lies 16 points to its left.
    const int x = static_cast<int>(dots.midX() - 16), y = static_cast<int>(dots.midY());
    const std::uint32_t argb = pixels.argb[static_cast<std::size_t>(y * pixels.width + x)];
    // The mask drops the alpha byte and leaves red, green and blue to compare. A picture drawn
    // over the dots would give its own colour here.
    EXPECT_EQ(argb & 0xffffffu, 0xff0000u) << std::hex << argb;
}

TEST_F(GuideTest, SwipingTurnsThePages)
{
    UiDriver ui(app->window());
    // The path is centred on x = 160: a dx of -250 runs from 285 to 35 in ten moves of 25 points.
    // The second at the end lets the page come to rest before its offset is read.
    auto swipe = [&](double dx) {
        ui.touch(TouchPhase::Began, Point{160 - dx / 2, 300});
        for (int i = 1; i <= 10; ++i)
            ui.touch(TouchPhase::Moved, Point{160 - dx / 2 + dx * i / 10, 300});
        ui.touch(TouchPhase::Ended, Point{160 + dx / 2, 300});
        ui.advance(1);
    };
    swipe(-250);
    EXPECT_EQ(guide->scrollView->contentOffset().x, 320);
    EXPECT_EQ(guide->pageControl->currentPage(), 1);
    swipe(-250);
    EXPECT_EQ(guide->pageControl->currentPage(), 2);
    EXPECT_TRUE(ui.shows("立即体验"));
    // Reaching the last page is not finishing the guide: only the button is.
    EXPECT_TRUE(UserDefaults::standard().boolForKey("firstLaunch"));
    // The other way, from 35 to 285, back to the middle page, where the button must be hidden.
    swipe(250);
    EXPECT_EQ(guide->pageControl->currentPage(), 1);
    EXPECT_FALSE(ui.shows("立即体验"));
}

TEST_F(GuideTest, StartButtonEndsTheGuideForGoodAndOpensSignIn)
{
    UiDriver ui(app->window());
    // The button is on show on the last page alone, so the tap needs this offset and a layout
    // first.
    scrollTo(640);
    ui.layout();
    EXPECT_EQ(guide->button->currentBackgroundImage()->name(), "guide_btn_bg");
    ASSERT_TRUE(ui.tap("立即体验"));
    ui.finishAnimations();

    auto& d = UserDefaults::standard();
    EXPECT_FALSE(d.boolForKey("firstLaunch"));
    EXPECT_EQ(d.stringForKey("skin_title"), "iOS7NavBk1");
    // The sign-in stack is presented over the guide, which stays the root for this run. The launch
    // below then has the stack as its root, because firstLaunch is now false.
    EXPECT_EQ(root(), guide);
    auto nav = std::dynamic_pointer_cast<NavigationController>(guide->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginPageViewController>(nav->topViewController()));

    d.reload();
    launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<NavigationController>(root()));
}

} // namespace
