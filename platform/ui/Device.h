#pragma once
// The device the program runs on: its model name and the name and version of
// its system. On this desktop stand-in the model is the machine's product name
// (from the firmware tables, else the processor architecture) and the system is
// the stand-in platform, whose behaviour follows version 9 of the phone system
// (so "version 7 and later" checks of the screens hold). Tests pin the answers.
#include <optional>
#include <string>

namespace platform {

class Device {
public:
    static Device& currentDevice();

    std::string model() const;
    std::string systemName() const { return "Linux"; }
    std::string systemVersion() const;
    // The system version as a number ("9.0" → 9.0) for version checks.
    double systemVersionNumber() const;

    // Tests pin the model and the version (nothing = the machine's own again).
    void setModelOverride(std::optional<std::string> model) { modelOverride_ = std::move(model); }
    void setSystemVersionOverride(std::optional<std::string> v) { versionOverride_ = std::move(v); }

private:
    Device() = default;
    std::optional<std::string> modelOverride_;
    std::optional<std::string> versionOverride_;
};

} // namespace platform
