#pragma once
// Ready-made buttons.
#include <memory>

namespace platform {
class Button;
}

namespace hs {

class ButtonHelper {
public:
    // A zero-frame button with a white title, a faint black title shadow and the
    // stretchable blue backgrounds "btn_blank_a" (normal) and "btn_blank_b" (highlighted).
    static std::shared_ptr<platform::Button> blueButton();
};

} // namespace hs
