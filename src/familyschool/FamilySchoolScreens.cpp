/*
 * Ties screen names to the view controllers they open, so that a screen can be asked for by its
 * string. registerScreens() fills the registry it is given and keeps no state of its own. The
 * strings are the lookup keys, so renaming a class must not change them unless the callers change
 * too.
 */
#include "familyschool/FamilySchoolScreens.h"

#include "familyschool/ContactViewController.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/MyEmailViewController.h"
#include "familyschool/NewSmsViewController.h"
#include "familyschool/TabFamilySchoolParentViewController.h"
#include "familyschool/TabFamilySchoolViewController.h"
#include "familyschool/TabTeacherSMSViewController.h"
#include "familyschool/WeiXiaoYuanVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void FamilySchoolScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<WeiXiaoYuanVC>("WeiXiaoYuanVC");
    // The recipient picker, for the voice homework publishing.
    registry.add<ContactViewController>("ContactViewController");
    // The older shell's homes, the office-SMS springboard and what their codes open.
    registry.add<TabFamilySchoolViewController>("TabFamilySchoolViewController");
    registry.add<TabFamilySchoolParentViewController>("TabFamilySchoolParentViewController");
    registry.add<TabTeacherSMSViewController>("TabTeacherSMSViewController");
    registry.add<MyEmailViewController>("MyEmailViewController");
    registry.add<FamilySchoolViewController>("FamilySchoolViewController");
    // Registered with a function instead of a type because the screen is made by compose(); the
    // parameters passed in are not used.
    registry.add("NewSmsViewController", [](const ScreenParams&) { return NewSmsViewController::compose(); });
}

} // namespace hs
