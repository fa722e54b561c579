/*
 * Answers for the model and system version from a pinned override when there is one, else from the
 * machine's product name or a fixed version.
 */
#include "platform/ui/Device.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

// A file that cannot be opened gives an empty string, which sends machineModel() on to its next
// source.
std::string readFirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string machineModel()
{
    std::string name = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Keep it to plain printable ASCII: it travels in request forms.
    std::string clean;
    for (char c : name)
        if (c >= 0x20 && c < 0x7f)
            clean += c;
    while (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    while (!clean.empty() && clean.front() == ' ')
        clean.erase(clean.begin());
    // An empty name or one over 64 characters is passed over for the architecture from uname.
    if (!clean.empty() && clean.size() <= 64)
        return clean;
    struct utsname u { };
    if (uname(&u) == 0)
        return u.machine;
    return "PC";
}

} // namespace

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

std::string Device::model() const
{
    if (modelOverride_)
        return *modelOverride_;
    // Worked out once, on the first call without an override.
    static const std::string model = machineModel();
    return model;
}

std::string Device::systemVersion() const
{
    return versionOverride_ ? *versionOverride_ : "9.0";
}

double Device::systemVersionNumber() const
{
    // Parsing stops at a second dot: "9.3.1" gives 9.3.
    return std::strtod(systemVersion().c_str(), nullptr);
}

} // namespace platform
