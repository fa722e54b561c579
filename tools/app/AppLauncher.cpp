/*
 * Hands an application delegate to the shared application and returns the key window that the
 * launch left, already laid out. One delegate is the program's own; the other builds a window
 * whose single button changes its title when tapped. openScreen works on the window of an earlier
 * launch: it walks from the root view controller to the innermost navigation stack and pushes a
 * screen made by the registry. Before a launch has given the application a key window it can only
 * return false.
 */
#include "AppLauncher.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "screenkit/ScreenRegistry.h"
#include "shell/QLNAppDelegate.h"

using namespace hs;

using namespace platform;

namespace {

class SmokeScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(Color::white());
        auto button = std::make_shared<Button>(Rect(60, 200, 200, 44));
        button->setTitle("点我");
        button->setTitleColor(Color::white());
        button->setBackgroundImage(Image::named("btn_blank_a")->stretchable(7, 7));
        button->addAction(ControlEvent::TouchUpInside,
            [](Control& sender) { static_cast<Button&>(sender).setTitle("已点击"); });
        root->addSubview(button);
    }
};

class SmokeDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const Json&) override
    {
        window_ = std::make_shared<Window>(Screen::mainScreen().bounds());
        window_->setRootViewController(std::make_shared<SmokeScreen>());
        window_->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window() const override { return window_; }

private:
    // Keeps the window alive once didFinishLaunching has returned; window() hands out this same
    // one.
    std::shared_ptr<Window> window_;
};

} // namespace

std::shared_ptr<Window> AppLauncher::launchSmokeScreen()
{
    Application& app = Application::sharedApplication();
    app.launch(std::make_shared<SmokeDelegate>());
    auto window = app.keyWindow();
    if (window)
        window->layoutIfNeeded();
    return window;
}

std::shared_ptr<Window> AppLauncher::launch()
{
    Application& app = Application::sharedApplication();
    app.launch(std::make_shared<QLNAppDelegate>());
    auto window = app.keyWindow();
    if (window)
        window->layoutIfNeeded();
    return window;
}

bool AppLauncher::openScreen(const std::string& name)
{
    auto window = Application::sharedApplication().keyWindow();
    // The name is checked before the walk, so make is asked only for names the registry has.
    if (!window || !ScreenRegistry::shared().has(name))
        return false;
    // The innermost stack on the way to the screen in front: through what a
    // screen presents (the guide presents the sign-in, which takes the main
    // screen onto its own stack) and what a container shows.
    std::shared_ptr<NavigationController> stack;
    // Each turn goes one level further in, and a later stack replaces an earlier one. When a root
    // stack presents a second stack, the root is noted first, then the second, and the push lands
    // on the second.
    for (auto screen = window->rootViewController(); screen;) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen))
            stack = navigation;
        // What a screen presents goes before what it contains; a front child is looked at only
        // when nothing is presented.
        if (auto presented = screen->presentedViewController()) {
            screen = presented;
            continue;
        }
        auto* container = dynamic_cast<ScreenContainer*>(screen.get());
        // The walk ends at a screen that presents nothing and is no container, or at a container
        // without a front child.
        screen = container ? container->frontChild() : nullptr;
    }
    if (!stack)
        return false;
    stack->pushViewController(ScreenRegistry::shared().make(name), true);
    return true;
}
