/*
 * Makes colours from packed hexadecimal numbers and from a bundle pattern.
 */
#include "core/ColorHelper.h"

namespace hs {

platform::Color ColorHelper::colorWithHex(unsigned hex)
{
    // Each byte is scaled to 0..1: 0xFF8000 gives 1.0, about 0.502 and 0. Bits above the lowest 24
    // are ignored.
    return platform::Color(
        ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0);
}

platform::Color ColorHelper::backgroundColor()
{
    return platform::Color::pattern("background");
}

} // namespace hs
