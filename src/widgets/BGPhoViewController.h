#pragma once
// A page titled "图片" that shows one network picture, fitted, without zoom.
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
}

namespace hs {

class BGPhoViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "图片";

    const std::string& imageUrl() const { return imageUrl_; }
    void setImageUrl(const std::string& url) { imageUrl_ = url; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

private:
    std::string imageUrl_;
    std::shared_ptr<platform::ImageView> imageView_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
