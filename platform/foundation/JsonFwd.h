#pragma once
// The dynamic value type declared only, for headers that pass it by reference;
// files that make or read values include Json.h.
#include <nlohmann/json_fwd.hpp>

namespace platform {

using Json = nlohmann::json;

} // namespace platform
