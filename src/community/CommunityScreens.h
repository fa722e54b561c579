#pragma once
// The older community screens: the community tab, the album and photo grids,
// the photo page with its comments, the album choice and the two upload pages.
namespace hs {

class ScreenRegistry;

class CommunityScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
};

} // namespace hs
