/*
 * Fills the screen registry with the activity screens, pairing each class with the string under
 * which it is looked up, so that a caller can open one without including its header.
 */
#include "activity/ActivityScreens.h"

#include "activity/GotRewardViewController.h"
#include "activity/HuDongVC.h"
#include "activity/HuoDongHomeVC.h"
#include "activity/JingCaiShunJian.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "activity/MyTicketVC.h"
#include "activity/MyTouPiaoVC.h"
#include "activity/MyUploadVC.h"
#include "activity/QiangPiaoVC.h"
#include "activity/SearchVC.h"
#include "activity/TouPiaoVC.h"
#include "activity/UpLoadVC.h"
#include "activity/rewardHuoDongVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ActivityScreens::registerScreens(ScreenRegistry& registry)
{
    // The home screen alone is added as a tab root; the others are ordinary entries. The strings
    // are separate from the class names as far as the compiler knows, so renaming a class does not
    // rename its key.
    registry.addTabRoot<HuoDongHomeVC>("HuoDongHomeVC");
    registry.add<MineVC>("MineVC");
    registry.add<MoreHuodongVC>("MoreHuodongVC");
    registry.add<MyTicketVC>("MyTicketVC");
    registry.add<QiangPiaoVC>("QiangPiaoVC");
    registry.add<GotRewardViewController>("GotRewardViewController");
    registry.add<rewardHuoDongVC>("rewardHuoDongVC");
    // Works: voting, search, upload and the user's own works.
    registry.add<TouPiaoVC>("TouPiaoVC");
    registry.add<SearchVC>("SearchVC");
    registry.add<UpLoadVC>("UpLoadVC");
    registry.add<MyUploadVC>("MyUploadVC");
    registry.add<MyTouPiaoVC>("MyTouPiaoVC");
    // Highlights and interaction rooms.
    registry.add<JingCaiShunJian>("JingCaiShunJian");
    registry.add<HuDongVC>("HuDongVC");
}

} // namespace hs
