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
    // The nickname entry: one white field of `frame` on `parent`, light-grey text
    // in system font `fontSize`, vertically centred, whose left view (always
    // shown) is a 60 × 30 box holding the caption, 60 × 30 at 10, system font 16.
    static std::shared_ptr<platform::TextField> captionedField(platform::View& parent,
        const platform::Rect& frame, const std::string& caption, const std::string& placeholder,
        double fontSize);
    static std::shared_ptr<platform::Button> button(
        const platform::Rect& frame, const std::string& title, const platform::Color& fill);
};

} // namespace hs
