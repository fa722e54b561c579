#pragma once
// The about page: the logo, the brand line and "V" with the program's short
// version. Carries the daily lucky draw, page "35".
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/SpringBoardActions.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;

class AboutNewViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "关于";
    static constexpr const char* kDrawPageCode = "35";
    static constexpr const char* kBrandLine = "云岭星桥学堂";
    static constexpr const char* kLogoImage = "logo_about";
    // The program's short version (the release the client code names).
    static constexpr const char* kShortVersionString = SpringBoardActions::kBundleVersion;

    AboutNewViewController();
    ~AboutNewViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<platform::ImageView>& logo() const { return logo_; }
    const std::shared_ptr<platform::Label>& brandLabel() const { return brand_; }
    const std::shared_ptr<platform::Label>& versionLabel() const { return version_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

private:
    std::shared_ptr<platform::ImageView> logo_;
    std::shared_ptr<platform::Label> brand_;
    std::shared_ptr<platform::Label> version_;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
