#pragma once
// The class discussion's screens in the screen registry; the older shell opens
// its board and composer by name.
namespace hs {

class ScreenRegistry;

class DiscussionScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
};

} // namespace hs
