/*
 * Picks a picture by scanning ascending bounds and stopping at the first that is not below the
 * level.
 */
#include "widgets/RecordingLevel.h"

#include <array>
#include <cstdio>

namespace hs {

std::string RecordingLevel::imageName(double level)
{
    // Upper bounds of pictures 02 to 13; anything louder is 14.
    static constexpr std::array<double, 12> kBounds{
        0.06, 0.13, 0.20, 0.27, 0.34, 0.41, 0.48, 0.55, 0.62, 0.69, 0.76, 0.83};
    int picture = 14;
    // The negated test also sends NaN to picture 1.
    if (!(level > 0))
        picture = 1;
    else
        for (size_t i = 0; i < kBounds.size(); ++i)
            if (level <= kBounds[i]) {
                // A level of 0.10 passes 0.06 and stops at 0.13, index 1: picture 03.
                picture = static_cast<int>(i) + 2;
                break;
            }
    char name[32];
    std::snprintf(name, sizeof name, "record_animate_%02d.png", picture);
    return name;
}

} // namespace hs
