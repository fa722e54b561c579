#pragma once
// The deployment configuration compiled in from config/deployment.conf.
#include <map>
#include <string>

namespace platform {

class Deployment {
public:
    // The value of `name`, or "" when the configuration does not have it.
    static std::string value(const std::string& name);
    static const std::map<std::string, std::string>& compiledValues();
};

} // namespace platform
