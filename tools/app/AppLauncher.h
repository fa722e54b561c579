#pragma once
// Starts the application with its delegate, as the platform's application
// loop does at process start.
#include <memory>

namespace platform {
class Window;
}

class AppLauncher {
public:
    // Launches the application delegate; returns the key window (nullptr when
    // the launch made none).
    static std::shared_ptr<platform::Window> launch();
    // A window with one button "点我" that turns into "已点击" when tapped: the
    // desktop window's smoke test, independent of the app's screens.
    static std::shared_ptr<platform::Window> launchSmokeScreen();
};
