#pragma once
// The drawing properties of a view's layer: border, corners, clipping, shadow
// and an optional image as contents.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform {

struct Layer {
    double borderWidth = 0;
    Color borderColor = Color::black();
    double cornerRadius = 0;
    bool masksToBounds = false; // the view's clipsToBounds
    Color shadowColor = Color::black();
    Size shadowOffset{0, -3};
    double shadowOpacity = 0;
    double shadowRadius = 3;
    ImagePtr contents;
};

} // namespace platform
