#pragma once
// Signing in again as another service account (a switch, the first binding,
// unbinding the account in use): a sign-in screen that is never shown runs the
// whole service-account chain with the name and password and, having no stack
// to push on, makes a new five-tab main screen the key window's root. A failure
// is reported as the sign-in screen reports any; the screen that started it
// hears of it through `failed`, with what no alert has said ("" when one has),
// so its own progress overlay goes. Once the new user's name is about to be
// stored, the sign-in screen takes the window from the last user's screens.
#include <functional>
#include <string>

namespace platform {
class ViewController;
}

namespace hs {

class AccountSwitch {
public:
    using Failed = std::function<void(const std::string& unsaid)>;
    static void signInAs(const std::string& loginName, const std::string& password, Failed failed = {});
    // The same from a screen that shows "正在登录..." over itself meanwhile: on a
    // failure the overlay goes and the screen says what failed for `toastSeconds`.
    static void signInUnderOverlay(platform::ViewController& screen, const std::string& loginName,
        const std::string& password, double toastSeconds);
};

} // namespace hs
