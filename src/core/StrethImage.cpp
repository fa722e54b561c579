/*
 * Looks up a bundle image by name and makes it stretchable; an unknown name gives null.
 */
#include "core/StrethImage.h"

#include <cmath>

namespace hs {

platform::ImagePtr StrethImage::strethImageWith(const std::string& imageName)
{
    auto image = platform::Image::named(imageName);
    if (!image)
        return nullptr;
    platform::Size s = image->size();
    // A 15 by 8 image gets caps of 7 and 4.
    return image->stretchable(std::floor(s.width / 2), std::floor(s.height / 2));
}

} // namespace hs
