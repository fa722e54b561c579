#include "resources/ResourcesScreens.h"

#include "resources/EducationWebViewController.h"
#include "resources/XueXiZiYuanVC.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ResourcesScreens::registerScreens(ScreenRegistry& registry)
{
    registry.addTabRoot<XueXiZiYuanVC>("XueXiZiYuanVC");
    registry.add("EducationWebViewController", [](const ScreenParams& params) {
        const auto* args = params.get<WebPageArgs>();
        return std::make_shared<EducationWebViewController>(args ? args->urlString : std::string());
    });
}

} // namespace hs
