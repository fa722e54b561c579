// Callbacks that tear down what sent them, and screens kept alive by what
// still waits for them; run under the address sanitizer.
#include "support/UiDriver.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Window.h"
#include "widgets/OverlayHudHelper.h"

#include <gtest/gtest.h>

using namespace hs;

using namespace platform;

namespace {

// A screen with a back button that pops it, as most screens have.
class Detail : public ViewController {
public:
    // Goes up once for each run of onBack.
    int backs = 0;
    void viewDidLoad() override
    {
        auto back = std::make_shared<Button>(Rect(0, 0, 25, 25));
        back->setTitle("返回");
        // The target is a plain this, so the button must not keep the screen alive; the release
        // checks in the tests below rely on that.
        back->addTarget(this, &Detail::onBack, ControlEvent::TouchUpInside);
        navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
        auto drop = std::make_shared<Button>(Rect(20, 200, 100, 44));
        drop->setTitle("丢弃");
        drop->addTarget(this, &Detail::onDrop, ControlEvent::TouchUpInside);
        view()->addSubview(drop);
    }
    void onBack()
    {
        // Counts before popping. The pop drops the stack's reference to this screen, so no member
        // should be touched after it.
        ++backs;
        // Pops without animation, so no transition is left holding the screen once the tap is
        // over.
        navigationController()->popViewController(false);
    }
    // Takes the whole navigation stack down from inside its own action.
    void onDrop(Control&) { view()->window()->setRootViewController(std::make_shared<ViewController>()); }
};

} // namespace

// The button that sends the action belongs to the screen the action removes, so the screen has to
// outlive the callback and still be gone once the tap returns.
TEST(Ownership, ScreenPoppedByItsOwnButtonIsReleasedAfterTheTap)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    auto detail = std::make_shared<Detail>();
    std::weak_ptr<Detail> weak = detail;
    nav->pushViewController(detail, false);
    // From here the stack holds the screen and the test only watches it; a strong pointer left in
    // the test would keep weak from ever expiring.
    detail.reset();
    ASSERT_TRUE(driver.tap("返回"));
    EXPECT_TRUE(weak.expired());
    // The root and the detail made two; only the root is left.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(Ownership, ActionThatReplacesTheWholeHierarchy)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    std::weak_ptr<NavigationController> weakNav = nav;
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    auto detail = std::make_shared<Detail>();
    std::weak_ptr<Detail> weak = detail;
    nav->pushViewController(detail, false);
    detail.reset();
    // Both strong pointers are dropped before the tap, so the navigation controller lives only
    // through the window, and replacing the window's root has to release it together with the
    // detail.
    nav.reset();
    ASSERT_TRUE(driver.tap("丢弃"));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakNav.expired());
}

TEST(Ownership, AnimatedPopKeepsTheScreenUntilTheTransitionEnds)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto window = UiDriver::showInWindow(nav);
    UiDriver driver(window);
    auto detail = std::make_shared<ViewController>();
    std::weak_ptr<ViewController> weak = detail;
    nav->pushViewController(detail, false);
    detail.reset();
    nav->popViewController(true);
    // The stack has already given the screen up here, so it is the running transition that still
    // holds it.
    EXPECT_FALSE(weak.expired());
    // Half a second has to outlast the pop's transition; a longer animation would need a larger
    // step here.
    driver.advance(0.5);
    EXPECT_TRUE(weak.expired());
}

TEST(Ownership, AlertAnswerThatShowsAnotherAlert)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver driver(window);
    AlertView::show("删除账号", "您确定要删除当前账号吗?", "取消", {"确定"}, [](AlertView&, int index) {
        // Buttons are numbered from the cancel button at 0, so "确定", the first of the others,
        // arrives as 1.
        if (index == 1)
            AlertView::show("提示", "已删除", "确定");
    });
    driver.answerAlert("确定");
    // One alert exactly: the answered one has left, and the one shown from inside its handler has
    // not been swept away with it.
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->message(), "已删除");
    // The second alert has a single button, passed as the cancel title, so its index is 0.
    driver.answerAlert(0);
    EXPECT_TRUE(driver.alerts().empty());
}

TEST(Ownership, OverlayOfAScreenThatIsGoneBeforeItHides)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver driver(window);
    auto doomed = std::make_shared<ViewController>();
    OverlayHudHelper::showMsg("通讯失败", *doomed->view());
    auto hud = ProgressHud::HUDForView(*doomed->view());
    hud->hide(true); // fading when its screen goes
    std::weak_ptr<ProgressHud> weakHud = hud;
    hud.reset();
    // The message's view goes while the fade is under way. The test's own hud pointer was dropped
    // first, so the check at the end sees only what the framework still holds.
    doomed.reset();
    // Lets whatever is still scheduled for the overlay run after its view is gone; a callback that
    // touched the freed view would be caught here.
    driver.advance(2);
    EXPECT_TRUE(weakHud.expired());
}
