#pragma once
// Pictures keep straight RGBA; cairo keeps premultiplied 32-bit pixels. The
// conversions between them take opaque and clear pixels (most of any picture)
// without dividing.
#include <cstdint>
#include <vector>

namespace platform {

class PixelConversion {
public:
    // Straight RGBA of a cairo ARGB32 buffer of `stride` bytes a row.
    static std::vector<std::uint8_t> straightFromPremultiplied(
        const unsigned char* argb, int width, int height, int stride);
    // Fills a cairo buffer of `stride` bytes a row from straight RGBA.
    static void premultipliedFromStraight(
        const std::uint8_t* rgba, int width, int height, unsigned char* argb, int stride);
    // In place: rows of `stride` bytes of straight pixels already in cairo's
    // order (32-bit ARGB words) become premultiplied; opaque pixels stay as they
    // are. True when every pixel was opaque (the surface needs no alpha).
    static bool premultiplyInPlace(unsigned char* pixels, int width, int height, int stride);
};

} // namespace platform
