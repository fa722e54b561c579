#pragma once
// Plain geometry of text layout, in points. Layout coordinates grow to the right
// and downward: a line origin is the left end of its baseline, measured from the
// top-left corner of the frame it was laid out in.
#include <cstddef>
#include <limits>

namespace platform {

// A span of UTF-16 code units.
struct TextSpan {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
    bool operator==(const TextSpan&) const = default;
};

struct TextPoint {
    double x = 0;
    double y = 0;
    bool operator==(const TextPoint&) const = default;
};

struct TextSize {
    double width = 0;
    double height = 0;
    bool operator==(const TextSize&) const = default;

    // The constraint that limits nothing (the platform's largest float).
    static constexpr double kUnbounded = std::numeric_limits<float>::max();
    static TextSize unbounded() { return {kUnbounded, kUnbounded}; }
};

struct TextRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TextRect&) const = default;
};

} // namespace platform
