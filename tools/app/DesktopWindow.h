#pragma once
// The phone's screen in a desktop window (SDL2): shows the rendered key window
// at scale 2 and turns the mouse into a finger and the keyboard into typing.
#include <string>

class DesktopWindow {
public:
    struct Options {
        // The smoke test under a virtual display: show a one-button screen,
        // click the button through the window system's event queue once the
        // first frame is up, save a screenshot, and quit with 0 only when the
        // click reached the button as a tap.
        bool smoke = false;
        std::string screenshot;
        double scale = 1; // window pixels per point
    };
    // Runs until the window is closed; returns the process status.
    static int run(const Options& options);
};
