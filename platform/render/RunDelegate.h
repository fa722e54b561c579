#pragma once
// Reserves a box in a line for something drawn by the caller (an inline image):
// the characters it covers lay out as boxes of this size and draw nothing.
#include <memory>

namespace platform {

struct RunDelegate {
    double ascent = 0; // above the baseline
    double descent = 0; // below the baseline (a negative value lifts the box's bottom)
    double width = 0;
    // Whatever the caller wants back when it finds the run again.
    std::shared_ptr<void> reference;

    bool operator==(const RunDelegate&) const = default;
};

} // namespace platform
