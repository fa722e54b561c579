#pragma once
// The treasure box of the daily lucky draw: a picture that takes taps.
#include "platform/ui/ImageView.h"

namespace hs {

class BaoXiangView : public platform::ImageView {
public:
    static constexpr const char* kImageName = "app_entreance_baoxiang.png";
    // What scenarios find it by.
    static constexpr const char* kIdentifier = "BaoXiang";

    explicit BaoXiangView(const platform::Rect& frame);
};

} // namespace hs
