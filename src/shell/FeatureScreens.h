#pragma once
// Every feature's screens, and the shell's own, put into the screen registry.
// The launch does it before the first screen is made; tests do it for each test.
namespace hs {

class ScreenRegistry;

class FeatureScreens {
public:
    static void registerAll(ScreenRegistry& registry);
};

} // namespace hs
