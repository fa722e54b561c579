#pragma once
// The layout the two picker sheets share: a bar with a cancel button, a title
// and a confirm button over a picker, 320 by 260 points.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class Label;
class PickerView;
} // namespace platform

namespace hs {

class PickerSheetLayout {
public:
    struct Parts {
        std::shared_ptr<platform::Label> title;
        std::shared_ptr<platform::PickerView> picker;
        std::shared_ptr<platform::Button> cancel;
        std::shared_ptr<platform::Button> confirm;
    };
    // Builds the parts into `sheet`; the owner wires the two buttons.
    static Parts build(platform::View& sheet);
    // Drops the last character (a whole UTF-8 sequence) of a text.
    static std::string withoutLastCharacter(const std::string& text);
};

} // namespace hs
