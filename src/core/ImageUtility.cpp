#include "core/ImageUtility.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hs {

using platform::ImagePtr;

ImagePtr ImageUtility::decode(const ImagePtr& image)
{
    // Drawn out (orientation applied) and read back as a new bitmap.
    if (!image || !image->hasPixels())
        return nullptr;
    return platform::Image::fromData(image->pngData(), image->scale());
}

ImagePtr ImageUtility::fixOrientation(const ImagePtr& image)
{
    if (!image || image->orientation() == platform::ImageOrientation::Up)
        return image;
    return decode(image);
}

ImagePtr ImageUtility::fastImageWithData(const std::vector<std::uint8_t>& data)
{
    return decode(platform::Image::fromData(data));
}

ImagePtr ImageUtility::fastImageWithContentsOfFile(const std::string& path)
{
    return decode(platform::Image::fromFile(path));
}

ImagePtr ImageUtility::imageRotatedByDegrees(const ImagePtr& image, double degrees)
{
    ImagePtr upright = decode(image);
    if (!upright)
        return nullptr;
    const int width = upright->pixelWidth();
    const int height = upright->pixelHeight();
    const double radians = degrees * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // The bounding box of the turned image; the tiny remainders of sin and cos at
    // right angles must not add a pixel.
    const auto side = [](double length) { return std::max(1, static_cast<int>(std::ceil(length - 1e-6))); };
    const int outWidth = side(std::fabs(width * cosine) + std::fabs(height * sine));
    const int outHeight = side(std::fabs(width * sine) + std::fabs(height * cosine));
    const std::vector<std::uint8_t>& source = upright->rgba();
    std::vector<std::uint8_t> out(static_cast<size_t>(outWidth) * outHeight * 4, 0);
    // Each target pixel centre turned back onto the source (y grows downward, so a
    // positive angle turns clockwise); the nearest source pixel is taken.
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            const double dx = x + 0.5 - outWidth / 2.0;
            const double dy = y + 0.5 - outHeight / 2.0;
            const double sx = dx * cosine + dy * sine + width / 2.0;
            const double sy = -dx * sine + dy * cosine + height / 2.0;
            const int px = static_cast<int>(std::floor(sx + 1e-9));
            const int py = static_cast<int>(std::floor(sy + 1e-9));
            if (px < 0 || py < 0 || px >= width || py >= height)
                continue;
            const size_t from = (static_cast<size_t>(py) * width + px) * 4;
            const size_t to = (static_cast<size_t>(y) * outWidth + x) * 4;
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), 4,
                out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return platform::Image::fromPixels(outWidth, outHeight, std::move(out), upright->scale());
}

} // namespace hs
