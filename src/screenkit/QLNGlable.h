#pragma once
// Process-wide holder of the root tab bar's red points: bgimageView1
// (micro-campus) and bgimageView3 (learning resources).
#include "platform/ui/ImageView.h"

#include <memory>

namespace hs {

class QLNGlable : public platform::ImageView {
public:
    static QLNGlable& shareInstance();

    std::shared_ptr<platform::ImageView> bgimageView;
    std::shared_ptr<platform::ImageView> bgimageView1;
    std::shared_ptr<platform::ImageView> bgimageView2;
    std::shared_ptr<platform::ImageView> bgimageView3;
};

} // namespace hs
