#pragma once
// One key of the emoji keyboard: its 1-based place in the board's key order
// and the code it puts into the text.
#include "platform/ui/Button.h"

#include <string>

namespace hs {

class FaceButton : public platform::Button {
public:
    FaceButton() : platform::Button(platform::ButtonType::Custom) { }

    long buttonIndex = 0;
    std::string code;
};

} // namespace hs
