#pragma once
// Starts the application with its delegate, as the platform's application
// loop does at process start.
#include <memory>
#include <string>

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
    // Pushes a new screen of the class registered under `name` onto the
    // navigation stack in front, as an older page of the program would open it
    // (the walks' "open" step, for pages no path of the program reaches).
    // False when no screen has that name or no stack is in front.
    static bool openScreen(const std::string& name);
};
