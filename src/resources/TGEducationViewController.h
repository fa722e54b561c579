#pragma once
// "通广教育介绍": the fixed introduction of the partner "通广教育", one picture.
#include "resources/PartnerPageScreen.h"

#include <memory>

namespace platform {
class ImageView;
}

namespace hs {

class TGEducationViewController : public PartnerPageScreen {
public:
    static constexpr const char* kTitle = "通广教育介绍";
    static constexpr const char* kImage = "tgjy_txt";

    TGEducationViewController();
    ~TGEducationViewController() override;

    const std::shared_ptr<platform::ImageView>& imageView() const { return image_; }

protected:
    void addContent() override;

private:
    std::shared_ptr<platform::ImageView> image_;
};

} // namespace hs
