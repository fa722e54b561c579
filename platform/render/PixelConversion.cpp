/*
 * Converts between straight RGBA bytes and cairo's 32-bit words, whose colours are already
 * multiplied by alpha. Both ways into cairo's form share one pixel function; the way out divides
 * the alpha away again. Cairo rows are found by their stride in bytes, while RGBA rows lie packed
 * one after another.
 */
#include "platform/render/PixelConversion.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// A straight pixel as cairo keeps it.
inline std::uint32_t premultipliedPixel(unsigned a, unsigned r, unsigned g, unsigned b)
{
    if (a == 255)
        return 0xff000000u | (r << 16) | (g << 8) | b;
    if (a == 0)
        return 0;
    // The division drops the fraction: 200 at alpha 128 becomes 100, and converting it back gives
    // 199.
    return (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}

} // namespace

std::vector<std::uint8_t> PixelConversion::straightFromPremultiplied(
    const unsigned char* argb, int width, int height, int stride)
{
    // Starts out all zero, so a clear pixel needs no colour written. A negative size counts as 0
    // and gives an empty result.
    std::vector<std::uint8_t> rgba(std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            if (a == 255) {
                out[0] = std::uint8_t(p >> 16);
                out[1] = std::uint8_t(p >> 8);
                out[2] = std::uint8_t(p);
            } else if (a != 0) {
                // Adding a / 2 rounds to the nearest value. The limit catches a colour larger than
                // its alpha, which would pass 255.
                auto straight
                    = [a](unsigned c) { return std::uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
                out[0] = straight((p >> 16) & 0xff);
                out[1] = straight((p >> 8) & 0xff);
                out[2] = straight(p & 0xff);
            }
            out[3] = std::uint8_t(a);
        }
    }
    return rgba;
}

void PixelConversion::premultipliedFromStraight(
    const std::uint8_t* rgba, int width, int height, unsigned char* argb, int stride)
{
    const std::uint8_t* p = rgba;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(argb + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x, p += 4)
            row[x] = premultipliedPixel(p[3], p[0], p[1], p[2]);
    }
}

bool PixelConversion::premultiplyInPlace(unsigned char* pixels, int width, int height, int stride)
{
    // Stays true for an empty picture.
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            if (a == 255)
                continue;
            opaque = false;
            // Overwrites the straight pixel, so a second run over the same buffer would darken it
            // again.
            row[x] = premultipliedPixel(a, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    }
    return opaque;
}

} // namespace platform
