#pragma once
// What the main screen's tab bar offers the screens inside it, without their
// knowing the shell: its height (pages scroll clear of it), the micro-campus
// red point and the tab roots.
#include "platform/ui/ViewController.h"

#include <vector>

namespace hs {

class RootTabBar {
public:
    virtual ~RootTabBar() = default;

    virtual unsigned tabBarHeight() const = 0;
    // Brings the micro-campus red point to `sum`: hidden below 1, "10+" above 10.
    virtual void setCampusBadge(long long sum) = 0;
    // Brings the learning-resources red point to `sum` (the partner counters):
    // hidden below 1, shown again with the number (no cap) from 1.
    virtual void setLearningBadge(long long sum) = 0;
    virtual const std::vector<platform::ViewController::Ptr>& viewControllers() const = 0;

    // The nearest tab bar that holds `screen`, or nullptr.
    static RootTabBar* of(const platform::ViewController& screen);
};

} // namespace hs
