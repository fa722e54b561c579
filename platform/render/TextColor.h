/*
 * Holds a colour as four doubles, with builders that scale 8-bit channels down.
 */
#pragma once
// An RGBA colour with components from 0 to 1.
#include <cstdint>

namespace platform {

struct TextColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static TextColor blackColor() { return {0, 0, 0, 1}; }
    static TextColor whiteColor() { return {1, 1, 1, 1}; }
    static TextColor blueColor() { return {0, 0, 1, 1}; }
    static TextColor clearColor() { return {0, 0, 0, 0}; }
    // Channels are divided by 255 without clamping, so callers keep them within 0 to 255; alpha is
    // already a fraction.
    static TextColor rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    // 0xRRGGBB.
    static TextColor hex(std::uint32_t rgb, double a = 1)
    {
        // 0xFF8000 splits into 255, 128 and 0, giving about 1, 0.502 and 0.
        return TextColor::rgb(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), a);
    }
    bool operator==(const TextColor&) const = default;
};

} // namespace platform
