#pragma once
// The activity screens that other screens open by class name ("QiangPiaoVC",
// "MineVC", "MyTicketVC" ...), each made with plain construction.
namespace hs {

class ScreenRegistry;

class ActivityScreens {
public:
    static void registerScreens(ScreenRegistry& registry);
};

} // namespace hs
