#include "AppLauncher.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#if __has_include("app/QLNAppDelegate.h")
#include "app/QLNAppDelegate.h"
#define HS_HAS_APP_DELEGATE 1
#endif

using namespace platform;

namespace {

#ifndef HS_HAS_APP_DELEGATE
// Until the shell's delegate is built, the program opens on the first guide page.
class WelcomeScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        auto root = view();
        auto page = std::make_shared<ImageView>(root->bounds());
        page->setImage(Image::named("guide01"));
        root->addSubview(page);
        auto button = std::make_shared<Button>(Rect((root->bounds().width() - 120) / 2, root->bounds().height() - 67, 120, 37));
        button->setTitle("立即体验");
        button->setTitleColor(Color::white());
        button->setBackgroundImage(Image::named("guide_btn_bg"));
        button->setAccessibilityIdentifier("start");
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { started(); });
        root->addSubview(button);
        status_ = std::make_shared<Label>(Rect(0, 40, root->bounds().width(), 30));
        status_->setTextAlignment(TextAlignment::Center);
        status_->setTextColor(Color::white());
        status_->setFont(Font::boldSystemFont(18));
        root->addSubview(status_);
    }

private:
    void started() { status_->setText("欢迎使用"); }
    std::shared_ptr<Label> status_;
};

class WelcomeDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application& app, const Json&) override
    {
        app.setStatusBarStyle(StatusBarStyle::LightContent);
        window_ = std::make_shared<Window>(Screen::mainScreen().bounds());
        window_->setRootViewController(std::make_shared<WelcomeScreen>());
        window_->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window() const override { return window_; }

private:
    std::shared_ptr<Window> window_;
};
#endif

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
        button->addAction(ControlEvent::TouchUpInside, [](Control& sender) {
            static_cast<Button&>(sender).setTitle("已点击");
        });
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
    if (window) window->layoutIfNeeded();
    return window;
}

std::shared_ptr<Window> AppLauncher::launch()
{
    Application& app = Application::sharedApplication();
#ifdef HS_HAS_APP_DELEGATE
    app.launch(std::make_shared<QLNAppDelegate>());
#else
    app.launch(std::make_shared<WelcomeDelegate>());
#endif
    auto window = app.keyWindow();
    if (window) window->layoutIfNeeded();
    return window;
}
