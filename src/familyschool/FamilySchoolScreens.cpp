#include "familyschool/FamilySchoolScreens.h"

#include "familyschool/ContactViewController.h"
#include "familyschool/WeiXiaoYuanVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void FamilySchoolScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<WeiXiaoYuanVC>("WeiXiaoYuanVC");
    // The recipient picker, for the voice homework publishing.
    registry.add<ContactViewController>("ContactViewController");
}

} // namespace hs
