#pragma once
// A page titled "图片" that shows a picture the caller holds, as wide as the
// view and centred on it.
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/Image.h"

#include <memory>

namespace platform {
class ImageView;
}

namespace hs {

class PhotoPreView : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "图片";

    explicit PhotoPreView(platform::ImagePtr image);

    const platform::ImagePtr& image() const { return image_; }
    const std::shared_ptr<platform::ImageView>& imageVC() const { return imageVC_; }

    void loadView() override;
    void viewDidLoad() override;

private:
    platform::ImagePtr image_;
    std::shared_ptr<platform::ImageView> imageVC_;
};

} // namespace hs
