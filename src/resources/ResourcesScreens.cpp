/*
 * Ties class names to the code that builds each screen, so a caller can open one by name without
 * including its header. Screens that take arguments get a factory that asks ScreenParams for one
 * argument type and copes with a null pointer; the others are registered by type alone. The names
 * are plain strings, so renaming a class does not change them.
 */
#include "resources/ResourcesScreens.h"

#include "resources/EducationWebViewController.h"
#include "resources/FolderViewController.h"
#include "screenkit/OlderShellArgs.h"
#include "resources/GrowthHelperViewController.h"
#include "resources/gameWebViewController.h"
#include "resources/LearnOnlineViewController.h"
#include "resources/NetDiskViewController.h"
#include "resources/NewNetDiskListViewController.h"
#include "resources/QuanXiaoTongViewController.h"
#include "resources/ResourceSuperMarketViewController.h"
#include "resources/ResoureListViewController.h"
#include "resources/ResoureMainViewController.h"
#include "resources/SelectResoureSettingViewController.h"
#include "resources/TGEducationViewController.h"
#include "resources/TabStudyViewController.h"
#include "resources/UploadFileViewController.h"
#include "resources/VideoListViewController.h"
#include "resources/XueXiZiYuanVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

namespace {

// One factory for partner pages: Page must have a constructor taking the open id and the token, in
// that order. With no PartnerPageArgs the page is still built, from two empty strings.
template<class Page>
void addPartnerPage(ScreenRegistry& registry, const std::string& className)
{
    registry.add(className, [](const ScreenParams& params) {
        const auto* args = params.get<PartnerPageArgs>();
        return std::make_shared<Page>(args ? args->openId : std::string(), args ? args->token : std::string());
    });
}

} // namespace

// The string given here is the one a caller must use to get the screen, so changing it breaks
// callers without a compile error.
void ResourcesScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<XueXiZiYuanVC>("XueXiZiYuanVC");
    registry.add("EducationWebViewController", [](const ScreenParams& params) {
        // No WebPageArgs means an empty address, not a failure.
        const auto* args = params.get<WebPageArgs>();
        return std::make_shared<EducationWebViewController>(args ? args->urlString : std::string());
    });
    addPartnerPage<QuanXiaoTongViewController>(registry, "QuanXiaoTongViewController");
    addPartnerPage<GrowthHelperViewController>(registry, "GrowthHelperViewController");
    // The partner's member centre; presented in a navigation controller of its own.
    registry.add<gameWebViewController>("gameWebViewController");
    registry.add<TGEducationViewController>("TGEducationViewController");
    registry.add<LearnOnlineViewController>("LearnOnlineViewController");
    registry.add<ResoureMainViewController>("ResoureMainViewController");
    registry.add<ResoureListViewController>("ResoureListViewController");
    registry.add<SelectResoureSettingViewController>("SelectResoureSettingViewController");
    registry.add("FolderViewController", [](const ScreenParams& params) {
        const auto* args = params.get<FolderBrowserArgs>();
        // Without arguments the base path is empty and the flag false; `args &&` also keeps the
        // null pointer from being read.
        return std::make_shared<FolderViewController>(
            args ? args->basePath : std::string(), args && args->showRootAndUpperlayer);
    });
    registry.add("NewNetDiskListViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<NewNetDiskListViewController>();
        // setDiskType() is called only when arguments came; otherwise the screen keeps the type it
        // was constructed with.
        if (const auto* args = params.get<NetDiskArgs>())
            screen->setDiskType(args->diskType);
        return screen;
    });
    // The older shells' pages: its study tab, net disk, videos and application market.
    registry.add<TabStudyViewController>("TabStudyViewController");
    registry.add<NetDiskViewController>("NetDiskViewController");
    registry.add<VideoListViewController>("VideoListViewController");
    registry.add<ResourceSuperMarketViewController>("ResourceSuperMarketViewController");
    registry.add("UploadFileViewController", [](const ScreenParams& params) {
        auto screen = std::make_shared<UploadFileViewController>();
        if (const auto* args = params.get<NetDiskUploadArgs>()) {
            // An empty class id is not passed on, so it cannot overwrite what the screen starts
            // with.
            if (!args->classId.empty())
                screen->setClassId(args->classId);
            // Handed over whenever there are arguments, with or without a class id.
            screen->setUploadBlock(args->uploaded);
        }
        return screen;
    });
}

} // namespace hs
