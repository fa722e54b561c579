#include "AppLauncher.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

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
