// The order of screen life-cycle calls on push, pop, tab switch and modal
// presentation, with and without animation.
#include "support/UiDriver.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/OpenedUrlNotice.h"
#include "platform/ui/Toast.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// Writes a line for each life-cycle call into a log shared by all recorders of a test, so the
// order between two screens can be checked and not just the order within one. The animated flag is
// not recorded.
class Recorder : public ViewController {
public:
    Recorder(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log))
    {
        // The name doubles as the title, which lets tests find a screen by its tab or navigation
        // bar text.
        setTitle(name_);
    }
    void viewDidLoad() override { log_->push_back(name_ + " load"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + " will-appear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + " did-appear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + " will-disappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + " did-disappear"); }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

// GoogleTest builds a new fixture for each test, so each one starts with an empty log.
class LifecycleTest : public ::testing::Test {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
    // Returns the lines written since the last call and empties the log, so an expectation covers
    // one step only. The vector is cleared in place because the recorders hold the same pointer; a
    // new vector here would cut them off.
    Log take()
    {
        Log out = *log;
        log->clear();
        return out;
    }
};

} // namespace

TEST_F(LifecycleTest, PushAndPop)
{
    auto a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = UiDriver::showInWindow(nav);
    EXPECT_EQ(take(), (Log{"A load", "A will-appear", "A did-appear"}));

    // Without animation the whole change ends inside the call, so the did- lines are there with no
    // clock being driven. The two screens' calls interleave: both will- calls come before either
    // did- call.
    nav->pushViewController(b, false);
    EXPECT_EQ(
        take(), (Log{"B load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}));
    EXPECT_EQ(b->navigationController(), nav.get());

    nav->popViewController(false);
    // There is no second "A load": A kept its view while it was covered.
    EXPECT_EQ(take(), (Log{"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
}

TEST_F(LifecycleTest, AnimatedPushEndsOnTheClock)
{
    auto a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    // Throws away the lines of the first showing so that the next check sees the push alone.
    take();
    nav->pushViewController(b, true);
    // The will- calls come as soon as the push is made; the did- calls wait for the transition to
    // end.
    EXPECT_EQ(take(), (Log{"B load", "A will-disappear", "B will-appear"}));
    EXPECT_TRUE(nav->isTransitioning());
    // After 0.2 seconds the transition is still running and nothing new is logged. After 0.4 in
    // all it has ended, so its length must stay between those two values for this test to hold.
    driver.advance(0.2);
    EXPECT_TRUE(take().empty());
    driver.advance(0.2);
    EXPECT_EQ(take(), (Log{"A did-disappear", "B did-appear"}));

    // A second push while one runs ends the first at once.
    auto c = make("C"), d = make("D");
    nav->pushViewController(c, true);
    nav->pushViewController(d, true);
    driver.finishAnimations();
    // C gets its did-appear before D is even loaded. Each screen thus sees matched pairs of calls,
    // though C's transition was cut short.
    EXPECT_EQ(take(),
        (Log{"C load", "B will-disappear", "C will-appear", "B did-disappear", "C did-appear", "D load",
            "C will-disappear", "D will-appear", "C did-disappear", "D did-appear"}));
    EXPECT_EQ(nav->viewControllers().size(), 4u);
}

TEST_F(LifecycleTest, PopToRootAndSetStackTellOnlyTheVisibleScreens)
{
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = UiDriver::showInWindow(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    // B and C both leave the stack and are returned, but only C was on screen. B was already
    // covered, so it gets no calls.
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Log{"C will-disappear", "A will-appear", "C did-disappear", "A did-appear"}));

    auto x = make("X");
    // A is in the old stack and in the new one, but the top changes from A to X, so the calls are
    // the same as for a push.
    nav->setViewControllers({a, x}, false);
    EXPECT_EQ(
        take(), (Log{"X load", "A will-disappear", "X will-appear", "A did-disappear", "X did-appear"}));
}

TEST_F(LifecycleTest, TabSwitchAndTabsOfAHiddenController)
{
    auto a = make("A"), b = make("B");
    auto tabs = std::make_shared<TabBarController>();
    // Only the selected tab's screen is loaded when the window shows. B loads on its first
    // selection, as the log after the tap proves.
    tabs->setViewControllers({a, b});
    auto window = UiDriver::showInWindow(tabs);
    EXPECT_EQ(take(), (Log{"A load", "A will-appear", "A did-appear"}));

    UiDriver driver(window);
    ASSERT_TRUE(driver.tap("B")); // the tab's title
    EXPECT_EQ(
        take(), (Log{"B load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(driver.topScreen(), b);
}

TEST_F(LifecycleTest, ModalPresentationAndDismissal)
{
    auto a = make("A"), m = make("M");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    take();
    int presented = 0, dismissed = 0;
    // The completion block counts through a reference to a local, so the count can be read before
    // and after the transition. It has to run once, and not before M has appeared.
    a->presentViewController(m, true, [&] { ++presented; });
    EXPECT_EQ(take(), (Log{"M load", "A will-disappear", "M will-appear"}));
    EXPECT_EQ(presented, 0);
    // Advancing by exactly the transition's length is enough to end it.
    driver.advance(Animator::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A did-disappear", "M did-appear"}));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(nav->presentedViewController(), m); // presented over the root of the hierarchy
    EXPECT_EQ(m->presentingViewController(), nav.get());
    // One modal screen gives two entries, because the screen at the bottom is counted too.
    EXPECT_EQ(driver.modalStack().size(), 2u);
    EXPECT_EQ(driver.topScreen(), m);

    // A second presentation over a presenting screen is refused.
    auto other = make("O");
    a->presentViewController(other, false);
    // The refusal leaves no link behind. The exact log compared after the dismissal also shows
    // that O was never loaded and got no calls.
    EXPECT_EQ(other->presentingViewController(), nullptr);

    // The dismissal is asked of the presented screen itself, and the presenter's link to it is
    // cleared as well. Without animation the completion block has run by the time the call
    // returns.
    m->dismissViewController(false, [&] { ++dismissed; });
    EXPECT_EQ(take(), (Log{"M will-disappear", "A will-appear", "M did-disappear", "A did-appear"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(driver.topScreen(), a);
}

TEST_F(LifecycleTest, NavigationBarShowsTitleBackButtonAndItems)
{
    auto a = make("首页"), b = make("详情");
    auto nav = std::make_shared<NavigationController>(a);
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    EXPECT_EQ(driver.navigationTitle(), "首页");
    nav->pushViewController(b, false);
    EXPECT_EQ(driver.navigationTitle(), "详情");
    int saved = 0;
    b->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("保存", BarButtonItemStyle::Plain, [&](BarButtonItem&) { ++saved; }));
    ASSERT_TRUE(driver.tap("保存"));
    EXPECT_EQ(saved, 1);
    // Tapped by identifier, since the tests fix no text for the back button. The animations are
    // then run to their end so that the stack and title are read in their final state.
    ASSERT_TRUE(driver.tapId("back"));
    driver.finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(driver.navigationTitle(), "首页");

    // A screen below a translucent bar starts under it unless it opts out.
    b = make("下一页");
    b->setEdgesForExtendedLayout(RectEdge::None);
    nav->pushViewController(b, false);
    driver.layout();
    // The bar ends at 64, so the view starts there and loses the same 64 from its height. With the
    // bar hidden it starts at 0 again. Both frames are read after a layout pass.
    EXPECT_EQ(b->view()->frame(), Rect(0, 64, 320, window->bounds().height() - 64));
    nav->setNavigationBarHidden(true);
    driver.layout();
    EXPECT_EQ(b->view()->frame().y(), 0);
    EXPECT_EQ(driver.navigationTitle(), "");
}

TEST_F(LifecycleTest, PushedScreenHidesTheTabBarAndBadgesShow)
{
    auto a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(a);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({nav, make("C")});
    auto window = UiDriver::showInWindow(tabs);
    UiDriver driver(window);
    // The title and badge are set on the navigation controller, because it is the tab's direct
    // screen; A only sits inside it.
    nav->tabBarItem().setTitle("首页");
    nav->tabBarItem().setBadgeValue("3");
    EXPECT_TRUE(driver.showing("3"));
    // Set before the push, so that the flag is already in place when the tab bar's visibility is
    // decided. The badge is part of the bar and disappears with it, and the pop brings the bar
    // back.
    b->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(b, false);
    driver.layout();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(driver.notShowing("3"));
    nav->popViewController(false);
    driver.layout();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(LifecycleTest, ReplacingTheRootTakesItsModalScreensAlong)
{
    auto a = make("A"), m = make("M"), z = make("Z");
    auto window = UiDriver::showInWindow(a);
    a->presentViewController(m, false);
    take();
    window->setRootViewController(z);
    // M is taken down before Z is loaded. A gets no lines, as it was already covered by M and does
    // not appear in between.
    EXPECT_EQ(
        take(), (Log{"M will-disappear", "M did-disappear", "Z load", "Z will-appear", "Z did-appear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // One subview left means that the views of both A and M are gone from the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(LifecycleTest, TabDelegateMayRefuseATap)
{
    // Refuses selection until allow is set, and notes the title of each screen it is told about.
    struct Gate : TabBarControllerDelegate {
        bool allow = false;
        std::vector<std::string> selected;
        bool shouldSelectViewController(TabBarController&, ViewController&) override { return allow; }
        void didSelectViewController(TabBarController&, ViewController& vc) override
        {
            selected.push_back(vc.title());
        }
    };
    auto gate = std::make_shared<Gate>();
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({make("A"), make("B")});
    tabs->setDelegate(gate);
    auto window = UiDriver::showInWindow(tabs);
    UiDriver driver(window);
    driver.tap("B");
    // The refused tap leaves the index alone and adds nothing to selected, which the list compared
    // at the end confirms.
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    gate->allow = true;
    driver.tap("B");
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->setSelectedIndex(0); // in code: the delegate is not asked or told
    EXPECT_EQ(gate->selected, std::vector<std::string>{"B"});
}

TEST_F(LifecycleTest, ApplicationLaunchAndRecordedHooks)
{
    struct Delegate : ApplicationDelegate {
        // Held as a member so that the window outlives didFinishLaunching and window() can hand it
        // out afterwards.
        std::shared_ptr<Window> window_;
        std::shared_ptr<Log> log;
        bool didFinishLaunching(Application& app, const Json&) override
        {
            app.setStatusBarStyle(StatusBarStyle::LightContent);
            app.setNetworkActivityIndicatorVisible(true);
            window_ = std::make_shared<Window>();
            window_->setRootViewController(std::make_shared<Recorder>("Root", log));
            window_->makeKeyAndVisible();
            return true;
        }
        std::shared_ptr<Window> window() const override { return window_; }
    };
    auto delegate = std::make_shared<Delegate>();
    // Must be set before launch, because the root recorder is built with this pointer during
    // didFinishLaunching and writes to it straight away.
    delegate->log = log;
    auto& app = Application::sharedApplication();
    EXPECT_TRUE(app.launch(delegate));
    EXPECT_EQ(app.keyWindow(), delegate->window());
    EXPECT_EQ(take(), (Log{"Root load", "Root will-appear", "Root did-appear"}));
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());

    EXPECT_TRUE(app.openURL("https://example.com/app"));
    // An address without a scheme is refused and not recorded either: the list below holds just
    // the first one.
    EXPECT_FALSE(app.openURL("no scheme"));
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"https://example.com/app"});
    // Starts at -1 so that a 0 can only come from the handler. The checks after terminate run, so
    // the call returns here and does not end the process.
    int exitedWith = -1;
    app.setExitHandler([&](int status) { exitedWith = status; });
    app.terminate(0);
    EXPECT_EQ(app.exitStatus(), 0);
    EXPECT_EQ(exitedWith, 0);
}

TEST_F(LifecycleTest, NavigationDelegateHearsOfTheFirstShowAndEachMove)
{
    // Writes into the same log as the screens, so the delegate's calls can be placed among the
    // life-cycle calls. Each comes right after the matching call of the screen being shown.
    struct Watcher : NavigationControllerDelegate {
        std::shared_ptr<Log> log;
        void willShowViewController(NavigationController&, ViewController& vc, bool) override
        {
            log->push_back("will-show " + vc.title());
        }
        void didShowViewController(NavigationController&, ViewController& vc, bool) override
        {
            log->push_back("did-show " + vc.title());
        }
    };
    auto watcher = std::make_shared<Watcher>();
    watcher->log = log;
    auto a = make("A"), b = make("B");
    auto nav = std::make_shared<NavigationController>(a);
    // Set before the window is shown; otherwise the first showing of A would go unheard.
    nav->setDelegate(watcher);
    auto window = UiDriver::showInWindow(nav);
    EXPECT_EQ(take(), (Log{"A load", "A will-appear", "will-show A", "A did-appear", "did-show A"}));
    nav->pushViewController(b, false);
    EXPECT_EQ(take(),
        (Log{"B load", "A will-disappear", "B will-appear", "will-show B", "A did-disappear", "B did-appear",
            "did-show B"}));
    // Shown again (here: after a modal screen) is no new move.
    b->presentViewController(make("M"), false);
    b->dismissViewController(false);
    // Only the watcher writes lines with "show" in them. The recorders write "appear", so a match
    // would mean that the delegate was told of a move.
    for (auto& line : take())
        EXPECT_EQ(line.find("show"), std::string::npos) << line;
}

TEST(ViewTreeGuard, AViewCannotContainItsAncestor)
{
    auto a = std::make_shared<View>(), b = std::make_shared<View>();
    a->addSubview(b);
    // Parents own their subviews, so letting a into its own child would make a cycle that is never
    // freed and that a walk up the tree would never leave. This call and the self-insertion after
    // it are both ignored.
    b->addSubview(a);
    a->addSubview(a);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->subviews().size(), 0u);
}

TEST_F(LifecycleTest, TheProgramsWindowTellsWhatAnOpenedAddressWouldHaveOpened)
{
    UiDriver ui(UiDriver::showInWindow(std::make_shared<ViewController>()));
    OpenedUrlNotice::install();
    // Pairs an address with the text expected in the toast. For calls and messages the scheme is
    // replaced by a word, with or without the two slashes; a web address is shown whole.
    const std::pair<const char*, const char*> cases[] = {
        {"tel://13900000011", "拨打 13900000011"},
        {"sms://13900000012", "短信 13900000012"},
        {"tel:13900000013", "拨打 13900000013"},
        {"https://example.com/app", "打开 https://example.com/app"},
    };
    for (const auto& [url, shown] : cases) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(Application::sharedApplication().openURL(url));
        const auto toasts = ui.toasts();
        // An ASSERT, since back() on an empty list is undefined.
        ASSERT_FALSE(toasts.empty()) << "nothing in the window says what happened";
        EXPECT_EQ(toasts.back()->text(), shown);
        // The extra second leaves time for the fade, so the next address starts with no toast on
        // screen.
        ui.advance(OpenedUrlNotice::kSeconds + 1);
        EXPECT_TRUE(ui.toasts().empty());
    }
}
