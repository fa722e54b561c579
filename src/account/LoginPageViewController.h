#pragma once
// The sign-in screen, shown as the root of its own navigation controller.
// Until the account subsystem lands it shows its title only.
#include "platform/ui/ViewController.h"

namespace hs {

class LoginPageViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "登录";

    LoginPageViewController();

    void viewDidLoad() override;
};

} // namespace hs
