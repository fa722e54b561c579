/*
 * Builds colours with components held between 0 and 1 and prints them as text. A pattern colour
 * also carries an image name, which toString() prefers over the components.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
double unit(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
int byte(double v)
{
    // Rounds to nearest: 0.5 gives 127.5, so 128, printed as 80.
    return int(std::lround(unit(v) * 255));
}
} // namespace

Color::Color(double r, double g, double b, double a) : r_(unit(r)), g_(unit(g)), b_(unit(b)), a_(unit(a)) { }

Color Color::rgb255(int r, int g, int b, double a)
{
    return Color(r / 255.0, g / 255.0, b / 255.0, a);
}

Color Color::pattern(const std::string& imageName)
{
    Color c(0, 0, 0, 1);
    c.pattern_ = imageName;
    return c;
}

Color Color::withAlpha(double a) const
{
    Color c = *this;
    c.a_ = unit(a);
    return c;
}

std::string Color::toString() const
{
    if (!pattern_.empty())
        return "pattern(" + pattern_ + ")";
    // Nine characters and the terminator fit.
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r_), byte(g_), byte(b_), byte(a_));
    return buf;
}

} // namespace platform
