#pragma once
// Stretchable bundle images.
#include "platform/ui/Image.h"

#include <string>

namespace hs {

class StrethImage {
public:
    // The bundle image with left and top caps of half its width and height,
    // rounded down to whole points.
    static platform::ImagePtr strethImageWith(const std::string& imageName);
};

} // namespace hs
