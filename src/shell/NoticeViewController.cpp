/*
 * Shows a fixed text with two buttons whose actions lead out of the screen: one records the
 * acceptance and presents the sign-in screen, the other terminates the application and stores
 * nothing.
 */
#include "shell/NoticeViewController.h"

#include "core/SNUser.h"
#include "screenkit/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

namespace hs {

using namespace platform;

void NoticeViewController::viewDidLoad()
{
    // The notice is a text and two buttons below it.
    view()->setBackgroundColor(Color::white());
    const Rect bounds = view()->bounds();
    // The text ends 80 above the bottom edge and the buttons start at 64, leaving a gap of 16. At
    // a height of 568 the text spans 30 to 488 and the buttons 504 to 544.
    auto text = std::make_shared<TextView>(Rect(15, 30, bounds.width() - 30, bounds.height() - 110));
    text->setEditable(false);
    text->setText("使用本软件前，请阅读并同意用户协议。");
    view()->addSubview(text);
    const auto addButton = [&](const char* title, double x, void (NoticeViewController::*action)()) {
        auto button = std::make_shared<Button>(Rect(x, bounds.height() - 64, 120, 40), ButtonType::System);
        button->setTitle(title);
        button->addTarget(this, action, ControlEvent::TouchUpInside);
        view()->addSubview(button);
    };
    addButton(kRefuseTitle, 30, &NoticeViewController::close);
    addButton(kAcceptTitle, bounds.width() - 150, &NoticeViewController::goTo);
}

void NoticeViewController::viewWillAppear(bool)
{
    // The screen can also be shown outside a navigation controller, where there is no bar to hide.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void NoticeViewController::goTo()
{
    SNUser::setToken(nullptr);
    // Stored as the string "1", not as a boolean, so a reader has to compare text.
    UserDefaults::standard().setString("banquan", "1");
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("LoginPageViewController")), true);
}

void NoticeViewController::close()
{
    Application::sharedApplication().terminate(0);
}

} // namespace hs
