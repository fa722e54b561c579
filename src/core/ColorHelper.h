#pragma once
// Colours shared by many screens.
#include "platform/ui/Color.h"

namespace hs {

class ColorHelper {
public:
    // An opaque colour from 0xRRGGBB.
    static platform::Color colorWithHex(unsigned hex);
    // The colour that tiles the bundle image "background".
    static platform::Color backgroundColor();
};

} // namespace hs
