/*
 * Makes two-coloured pictures in memory, encodes and serves them as PNG, and reads pixels back,
 * with four bytes for each pixel and pixel (x, y) starting at (y * w + x) * 4.
 */
#include "PhotoPictures.h"

#include <vector>

using namespace platform;
using testsupport::LoopbackReply;

namespace photostest {

ImagePtr twoColourPicture(
    int w, int h, std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right, double scale)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The halving rounds down, so an odd width gives its middle column to the right
            // colour: of 5 columns, 2 are left.
            const auto& c = x < w / 2 ? left : right;
            auto* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return Image::fromPixels(w, h, std::move(rgba), scale);
}

std::string pngBytes(const ImagePtr& image)
{
    auto bytes = image->pngData();
    return {bytes.begin(), bytes.end()};
}

std::array<std::uint8_t, 3> pixelAt(const Image& image, int x, int y)
{
    const auto* p = &image.rgba()[(static_cast<size_t>(y) * image.pixelWidth() + x) * 4];
    return {p[0], p[1], p[2]};
}

void servePicture(testsupport::LoopbackHttpServer& server, const std::string& name, int w, int h)
{
    const std::string body = pngBytes(twoColourPicture(w, h, {40, 110, 200}, {240, 170, 40}));
    // The bytes are captured by value because the server calls the handler after this function has
    // returned.
    server.route("GET", "/" + name, [body](const auto&) { return LoopbackReply::text(body, "image/png"); });
}

} // namespace photostest
