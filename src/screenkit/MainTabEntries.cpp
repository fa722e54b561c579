/*
 * Looks up a tab's title and icon file name in two parallel arrays, so both must keep the same
 * order and hold kCount entries, the bound the range checks use.
 */
#include "screenkit/MainTabEntries.h"

namespace hs {

namespace {
const char* const kTitles[] = {"活动", "diz", "空间", "学习资源", "我"};
const char* const kImages[] = {"main_tab_home_act_nor.png", "main_tab_home_school_interact_n1.png",
    "main_tab_class_space_n.png", "main_tab_study_space_n.png", "main_tab_personal_setting_n.png"};
} // namespace

std::string MainTabEntries::title(long long index)
{
    return index >= 0 && index < kCount ? kTitles[index] : "";
}

std::string MainTabEntries::imageName(long long index)
{
    return index >= 0 && index < kCount ? kImages[index] : "";
}

} // namespace hs
