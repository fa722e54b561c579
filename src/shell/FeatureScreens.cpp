#include "shell/FeatureScreens.h"

#include "account/AccountScreens.h"
#include "activity/ActivityScreens.h"
#include "addressbook/AddressBookScreens.h"
#include "chat/ChatScreens.h"
#include "classspace/ClassSpaceScreens.h"
#include "community/CommunityScreens.h"
#include "discussion/DiscussionScreens.h"
#include "familyschool/FamilySchoolScreens.h"
#include "familyschool/OlderFamilyHome.h"
#include "news/NewsScreens.h"
#include "resources/ResourcesScreens.h"
#include "screenkit/LaunchKeys.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/InfoSetViewController.h"
#include "settings/SettingsScreens.h"
#include "shell/BadgeTabBarController.h"
#include "shell/ChangeSkinViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/NoticeViewController.h"
#include "shell/QLNViewController.h"
#include "shell/ReadMeViewController.h"
#include "shell/SpringBoardViewController.h"
#include "shell/QLNAppDelegate.h"
#include "voicehomework/VoiceHomeworkScreens.h"

namespace hs {

void FeatureScreens::registerAll(ScreenRegistry& registry)
{
    AccountScreens::registerScreens(registry);
    ActivityScreens::registerScreens(registry);
    AddressBookScreens::registerScreens(registry);
    ChatScreens::registerScreens(registry);
    ClassSpaceScreens::registerScreens(registry);
    CommunityScreens::registerScreens(registry);
    DiscussionScreens::registerScreens(registry);
    FamilySchoolScreens::registerScreens(registry);
    NewsScreens::registerScreens(registry);
    ResourcesScreens::registerScreens(registry);
    SettingsScreens::registerScreens(registry);
    VoiceHomeworkScreens::registerScreens(registry);
    registry.add(
        LaunchKeys::kMainScreen, [](const ScreenParams&) { return QLNAppDelegate::makeMainScreen(); });
    registry.add<ChangeSkinViewController>("ChangeSkinViewController");
    // The older shells, reached by no path of the start-up.
    registry.add<MainTabViewController>("MainTabViewController");
    registry.add<NoticeViewController>("NoticeViewController");
    registry.add<ReadMeViewController>("ReadMeViewController");
    registry.add<QLNViewController>("QLNViewController");
    registry.addTabRoot<SpringBoardViewController>("SpringBoardViewController");
    // The older homes' badges follow the me tab's inbox refresh setting.
    OlderFamilyHome::setShowsUnreadCounts(&InfoSetViewController::showInfoNum);
}

} // namespace hs
