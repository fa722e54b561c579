#pragma once
// The screens of this subsystem that other subsystems open by class name, and
// the page a tapped pushed-notice banner opens.
namespace hs {

class ScreenRegistry;

class NewsScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
};

} // namespace hs
