#pragma once
// How the message lists open a message's detail: the detail screen
// (SMSDetailViewController) unless a test installs a factory of its own.
// `changed` is the list's reload, for the detail to call after it removed a
// favourite or sent a message.
#include "platform/ui/ViewController.h"

#include <functional>

namespace hs {

class SMSMsg;

class SMSDetailOpening {
public:
    using Changed = std::function<void()>;
    using Factory = std::function<platform::ViewController::Ptr(const SMSMsg& message, Changed changed)>;

    // Nothing: the detail screen.
    static void setFactory(Factory factory);
    // Pushes the detail of `message` on `from`'s navigation stack, animated;
    // false without a navigation stack.
    static bool open(platform::ViewController& from, const SMSMsg& message, Changed changed);
};

} // namespace hs
