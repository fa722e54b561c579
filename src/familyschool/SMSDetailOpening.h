#pragma once
// How the message lists open a message's detail: the detail screen
// (SMSDetailViewController) unless a test installs a factory of its own.
// `delegate` (a box; none for the search and the favourites list) hears of a
// favourite removed and of a message sent from the detail, and reloads.
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace hs {

class SMSMsg;
class SMSDetailViewControllerDelegate;

class SMSDetailOpening {
public:
    using Delegate = std::weak_ptr<SMSDetailViewControllerDelegate>;
    using Factory = std::function<platform::ViewController::Ptr(const SMSMsg& message, Delegate delegate)>;

    // Nothing: the detail screen.
    static void setFactory(Factory factory);
    // Pushes the detail of `message` on `from`'s navigation stack, animated;
    // false without a navigation stack.
    static bool open(platform::ViewController& from, const SMSMsg& message, Delegate delegate = {});
};

} // namespace hs
