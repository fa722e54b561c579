#pragma once
// The phone's screen: portrait, 320 points wide and 480 or 568 high (the
// environment variable HS_SCREEN_HEIGHT or setHeight() chooses), scale 2, with a
// 20-point status bar at the top.
#include "platform/ui/Geometry.h"

namespace platform {

class Screen {
public:
    static Screen& mainScreen();

    static constexpr double kWidth = 320;
    static constexpr double kStatusBarHeight = 20;

    Rect bounds() const { return Rect(0, 0, kWidth, height_); }
    // The screen without the status bar.
    Rect applicationFrame() const { return Rect(0, kStatusBarHeight, kWidth, height_ - kStatusBarHeight); }
    double scale() const { return 2; }
    double height() const { return height_; }
    void setHeight(double height); // 480 or 568

private:
    Screen();
    double height_ = 568;
};

} // namespace platform
