#pragma once
// A page titled "图片" that shows one network picture, fitted, without zoom.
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

private:
    std::string imageUrl_;
    std::shared_ptr<platform::ImageView> imageView_;
};

} // namespace hs
