/*
 * Looks a setting up by name; callers cannot tell a missing one from an empty one.
 */
#include "platform/foundation/Deployment.h"

namespace platform {

std::string Deployment::value(const std::string& name)
{
    const auto& values = compiledValues();
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

} // namespace platform
