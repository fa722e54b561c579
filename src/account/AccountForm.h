#pragma once
// The parts the account forms share: a white entry row with its caption and
// field, and a filled, rounded action button.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class TextField;
class View;
} // namespace platform

namespace hs {

class AccountForm {
public:
    static const platform::Color kBackground; // RGB 235, 235, 242
    static const platform::Color kActionRed; // RGB 229, 55, 63

    // A white row of `frame` on `parent`: the caption on the left (`captionWidth`
    // points) and the field filling the rest, which is returned.
    static std::shared_ptr<platform::TextField> row(platform::View& parent, const platform::Rect& frame,
        const std::string& caption, const std::string& placeholder, double captionWidth = 80);
    static std::shared_ptr<platform::Button> button(
        const platform::Rect& frame, const std::string& title, const platform::Color& fill);
};

} // namespace hs
