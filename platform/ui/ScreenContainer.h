#pragma once
// A screen that shows one of its children in front (a navigation stack's top,
// a tab bar's selected tab). Finders walk through containers by this interface
// alone, so they need not know the program's own container classes.
#include <memory>

namespace platform {

class ViewController;

class ScreenContainer {
public:
    virtual ~ScreenContainer() = default;
    // The child shown in front; nullptr when none.
    virtual std::shared_ptr<ViewController> frontChild() const = 0;
};

} // namespace platform
