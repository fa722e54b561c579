#pragma once
// The answer of a page to a tapped chat banner of the older shell
// ("ShowNotifition"): while the page is on screen it presents the older chat
// screen over itself, in a navigation stack of its own. The page calls
// appeared() from viewDidAppear (any earlier registration is replaced) and
// disappearing() from viewWillDisappear.
#include "platform/foundation/ObserverToken.h"

#include <functional>

namespace platform {
class ViewController;
}

namespace hs {

class ChatBannerAnswer {
public:
    static constexpr const char* kShowNotifition = "ShowNotifition";

    // `answer` runs for each banner tapped while the page is on screen.
    void appeared(std::function<void()> answer);
    void disappearing()
    {
        token_ = {};
        listening_ = false;
    }
    bool isListening() const { return listening_; }

    // Presents the older chat screen over `page`, animated.
    static void presentChat(platform::ViewController& page);

private:
    platform::ObserverToken token_;
    bool listening_ = false;
};

} // namespace hs
