#include "familyschool/FamilySchoolScreens.h"

#include "familyschool/WeiXiaoYuanVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void FamilySchoolScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<WeiXiaoYuanVC>("WeiXiaoYuanVC");
}

} // namespace hs
