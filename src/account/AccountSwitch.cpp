#include "account/AccountSwitch.h"

#include "account/LoginPageViewController.h"

namespace hs {

void AccountSwitch::signInAs(const std::string& loginName, const std::string& password)
{
    // The sign-in screen keeps itself alive while its chain runs.
    auto signIn = std::make_shared<LoginPageViewController>();
    signIn->loginName = loginName;
    signIn->loginPwd = password;
    signIn->isb = true;
    signIn->login();
}

} // namespace hs
