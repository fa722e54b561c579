#pragma once
// The subject button of a resource type's page: its image fills the whole
// button and its title lies centred over the image (background, content,
// image and title all take the bounds).
#include "platform/ui/Button.h"

#include <memory>

namespace hs {

class CAppButton : public platform::Button {
public:
    explicit CAppButton(platform::ButtonType type = platform::ButtonType::Custom);

    // A new button of `type`: clear background, black centred title, content
    // centred both ways.
    static std::shared_ptr<CAppButton> BtnWithType(platform::ButtonType type);

    void layoutSubviews() override;
};

} // namespace hs
