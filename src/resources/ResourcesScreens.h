#pragma once
// The screens of this subsystem that other subsystems open by class name.
namespace hs {

class ScreenRegistry;

class ResourcesScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
};

} // namespace hs
