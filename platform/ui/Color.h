#pragma once
// A colour: red, green, blue and alpha from 0 to 1, or a pattern that tiles a
// bundle image.
#include <string>

namespace platform {

class Color {
public:
    Color() = default; // clear
    Color(double r, double g, double b, double a = 1.0);

    static Color white(double w = 1.0, double a = 1.0) { return Color(w, w, w, a); }
    static Color black() { return Color(0, 0, 0, 1); }
    static Color clear() { return Color(0, 0, 0, 0); }
    static Color redColor() { return Color(1, 0, 0, 1); }
    static Color greenColor() { return Color(0, 1, 0, 1); }
    static Color blueColor() { return Color(0, 0, 1, 1); }
    static Color gray() { return Color(0.5, 0.5, 0.5, 1); }
    static Color lightGray() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3, 1); }
    static Color darkGray() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3, 1); }
    // Components from 0 to 255.
    static Color rgb255(int r, int g, int b, double a = 1.0);
    // A colour that tiles the named bundle image.
    static Color pattern(const std::string& imageName);

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    const std::string& patternImage() const { return pattern_; }
    bool isClear() const { return a_ <= 0 && pattern_.empty(); }

    Color withAlpha(double a) const;
    bool operator==(const Color&) const = default;
    // "#RRGGBBAA", or "pattern(name)".
    std::string toString() const;

private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::string pattern_;
};

} // namespace platform
