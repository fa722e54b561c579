#pragma once
// One row of the works forms (upload, search): a grey caption at the left and
// a bordered text field, or a choice button, beside it.
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class TextField;
class TextFieldDelegate;
class View;
} // namespace platform

namespace hs {

class WorkFormRow {
public:
    static constexpr double kHeight = 36;
    static constexpr double kCaptionWidth = 72;

    // Adds the caption at `top` of `form` and returns the frame left for the row's control.
    static platform::Rect addCaption(platform::View& form, double top, const std::string& caption);
    static std::shared_ptr<platform::TextField> addField(platform::View& form, double top,
        const std::string& caption, const std::string& placeholder, std::weak_ptr<platform::TextFieldDelegate> delegate);
};

} // namespace hs
