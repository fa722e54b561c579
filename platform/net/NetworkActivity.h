#pragma once
// The count of HTTP requests in flight. The user interface shows the network
// activity indicator while it is above zero.
#include <functional>

namespace platform {

class NetworkActivity {
public:
    // Requests in flight now (any thread).
    static int count();
    // Called on the main loop with each new count, in the order of the changes.
    static void setObserver(std::function<void(int count)> observer);

    // The HTTP client counts its transfers with these (any thread).
    static void increment();
    static void decrement();
};

} // namespace platform
