#pragma once
// Signing in again as another service account (a switch, the first binding,
// unbinding the account in use): a sign-in screen that is never shown runs the
// whole service-account chain with the name and password and, having no stack
// to push on, makes a new five-tab main screen the key window's root. A failure
// is reported as the sign-in screen reports any.
#include <string>

namespace hs {

class AccountSwitch {
public:
    static void signInAs(const std::string& loginName, const std::string& password);
};

} // namespace hs
