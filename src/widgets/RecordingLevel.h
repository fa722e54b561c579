#pragma once
// The hold-to-talk overlay's picture for a recording level: "record_animate_01"
// at 0 or below, then one of 02 to 13 for levels up to 0.06, 0.13 ... 0.83
// (each bound inclusive, 0.07 apart), and 14 above.
#include <string>

namespace hs {

class RecordingLevel {
public:
    static std::string imageName(double level);
};

} // namespace hs
