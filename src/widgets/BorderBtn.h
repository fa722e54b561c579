#pragma once
// A choice field: a button with a thin light-grey rounded frame and its own
// left-aligned label showing the current choice. Screens lay it out, give it
// its title and font, call awakeFromNib() once, and change the shown text
// with setTitleText().
#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

namespace hs {

class BorderBtn : public platform::Button {
public:
    explicit BorderBtn(const platform::Rect& frame = platform::Rect());
    ~BorderBtn() override;

    // Styles the frame and makes the label from the title's text and font.
    void awakeFromNib();
    void setTitleText(const std::string& text);

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<platform::Label> label) { textLabel_ = std::move(label); }

private:
    std::shared_ptr<platform::Label> textLabel_;
};

} // namespace hs
