#pragma once
// Post texts of the class discussion as the screens draw them: emoticon codes
// of the emoji table ("[微笑]") become inline pictures, everything else stays
// text (escaped, so a "<" in a post cannot open a tag), laid out in the system
// font of 14 points into an InlayLabel of a fixed width.
#include "widgets/ShownText.h"

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;

class DiscussionText {
public:
    static constexpr double kFontSize = 14;

    // The markup of `text`: each code of the table an image tag of its picture.
    static std::string transformString(const std::string& text);
    // A new label at `origin`, `width` wide and as high as the text needs. A post
    // longer than `maxShownLength` UTF-16 units is cut to it first (ShownText), so
    // a megabyte's post is neither converted nor laid out whole.
    static std::shared_ptr<InlayLabel> layOut(const std::string& text, platform::Point origin, double width,
        std::size_t maxShownLength = ShownText::kMaxLength);
    // The height `text` takes in a label `width` wide.
    static double height(
        const std::string& text, double width, std::size_t maxShownLength = ShownText::kMaxLength);
    // A bordered white button of the detail screens, with blue 14-point titles.
    static std::shared_ptr<platform::Button> button(const platform::Rect& frame);
    // A plain label of the discussion screens: system font, clear background.
    static std::shared_ptr<platform::Label> label(const platform::Rect& frame, double size, const platform::Color& color);
};

} // namespace hs
