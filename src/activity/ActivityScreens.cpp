#include "activity/ActivityScreens.h"

#include "activity/GotRewardViewController.h"
#include "activity/HuoDongHomeVC.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "activity/MyTicketVC.h"
#include "activity/QiangPiaoVC.h"
#include "activity/rewardHuoDongVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ActivityScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<HuoDongHomeVC>("HuoDongHomeVC");
    registry.add<MineVC>("MineVC");
    registry.add<MoreHuodongVC>("MoreHuodongVC");
    registry.add<MyTicketVC>("MyTicketVC");
    registry.add<QiangPiaoVC>("QiangPiaoVC");
    registry.add<GotRewardViewController>("GotRewardViewController");
    registry.add<rewardHuoDongVC>("rewardHuoDongVC");
}

} // namespace hs
