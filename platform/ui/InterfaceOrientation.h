#pragma once
// Interface orientation: which way the screen is turned, which ways a screen
// allows, and turning the window. A turn asks the screen in front, then tells
// the screens shown in the platform's order: will rotate, (bounds change,
// layout), will animate rotation, and did rotate from the old orientation when
// the turn's duration has passed on the run loop's clock. In landscape the
// window's bounds are the portrait bounds with width and height swapped.
namespace platform {

class Window;

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

namespace OrientationMask {
enum : unsigned {
    Portrait = 1u << 0,
    PortraitUpsideDown = 1u << 1,
    LandscapeLeft = 1u << 2,
    LandscapeRight = 1u << 3,
    Landscape = LandscapeLeft | LandscapeRight,
    AllButUpsideDown = Portrait | Landscape,
    All = AllButUpsideDown | PortraitUpsideDown,
};
}

inline unsigned orientationMaskOf(InterfaceOrientation o)
{
    return 1u << static_cast<unsigned>(o);
}

inline bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

class InterfaceRotation {
public:
    static constexpr double kDuration = 0.3;

    // The orientation of the status bar (and of the window's last turn).
    static InterfaceOrientation statusBarOrientation();
    // Turns the status bar alone (screens that rotate their own view).
    static void setStatusBarOrientation(InterfaceOrientation orientation);

    // The device turned: the window follows when the screen in front allows it
    // (its supported orientations hold it and it does not refuse the turn).
    // Returns whether it turned. Duration 0 finishes at once.
    static bool rotate(Window& window, InterfaceOrientation orientation, double duration = kDuration);

    // Back to portrait without telling anyone (between tests).
    static void reset();
};

} // namespace platform
