#include "core/JSonHelper.h"

#include <nlohmann/json.hpp>

namespace hs {

std::string JSonHelper::jsonStringFromObject(const platform::Json& object)
{
    if (!object.is_object() && !object.is_array())
        return {};
    try {
        return object.dump(2);
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::string JSonHelper::jsonStringFromObject(const platform::Json* object)
{
    return object ? jsonStringFromObject(*object) : std::string();
}

} // namespace hs
