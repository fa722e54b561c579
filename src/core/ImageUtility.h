#pragma once
// Images read and redrawn at once, so that a list shows them without decoding on
// display, and images turned by an angle.
#include "platform/ui/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hs {

class ImageUtility {
public:
    // The image redrawn into a new bitmap of its own size (orientation applied);
    // nullptr for nullptr or an image without pixels.
    static platform::ImagePtr decode(const platform::ImagePtr& image);
    // The image redrawn upright (orientation Up); an upright image or nullptr as it is.
    static platform::ImagePtr fixOrientation(const platform::ImagePtr& image);
    // The image of PNG or JPEG bytes, decoded; nullptr when they are no image.
    static platform::ImagePtr fastImageWithData(const std::vector<std::uint8_t>& data);
    // The image of a file, decoded; nullptr when it is missing or no image.
    static platform::ImagePtr fastImageWithContentsOfFile(const std::string& path);
    // The image turned about its centre by `degrees` (clockwise on screen), drawn into
    // a bitmap as large as the turned image's bounding box; the corners it leaves
    // are transparent. nullptr without pixels.
    static platform::ImagePtr imageRotatedByDegrees(const platform::ImagePtr& image, double degrees);
};

} // namespace hs
