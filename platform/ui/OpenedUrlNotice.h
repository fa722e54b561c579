#pragma once
// What the stand-in platform does with an address handed to
// Application::openURL in the program: there is no phone, messages or browser
// application behind it, so the window tells what would have opened, in a
// toast at its bottom ("拨打 13900000011", "短信 13900000011", "打开 <address>").
// Tests install nothing: they read Application::openedURLs().
#include <string>

namespace platform {

class OpenedUrlNotice {
public:
    static constexpr double kSeconds = 2;

    // The words the window shows for the address.
    static std::string describe(const std::string& url);
    // Makes the application's URL opener show them on its key window.
    static void install();
};

} // namespace platform
