#pragma once
// The plain buttons of the composers' forms ("表情", "图片", "删除", "选择",
// "按住 录音"): a black 14-point title on white, with rounded corners and a
// thin light-grey border.
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class FormButton {
public:
    static std::shared_ptr<platform::Button> make(const platform::Rect& frame, const std::string& title);
};

} // namespace hs
