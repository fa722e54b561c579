#pragma once
// What the three score-grid cells share: the 1-point separators along their
// bottom and right edges, and the look of their text fields.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class TextField;
}

namespace hs {

class ScoreGridStyle {
public:
    // Adds the bottom (line1) and right (line2) separators of a w × h cell.
    static void addLines(platform::View& cell, double width, double height, platform::View::Ptr& line1,
        platform::View::Ptr& line2);
    // A centred, borderless field in the system font of 14 points.
    static std::shared_ptr<platform::TextField> field(const platform::Rect& frame);
};

} // namespace hs
