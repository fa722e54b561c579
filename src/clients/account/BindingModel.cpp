/*
 * Turns one JSON object into a record of texts, field by field under the same key names.
 */
#include "clients/account/BindingModel.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

BindingModel BindingModel::fromDict(const platform::Json& dict)
{
    using platform::jsonText;
    BindingModel model;
    // Anything but an object gives empty texts, with isSelected still true.
    if (!dict.is_object())
        return model;
    model.api_desc = jsonText(dict, "api_desc");
    model.api_id = jsonText(dict, "api_id");
    model.api_name = jsonText(dict, "api_name");
    model.api_type = jsonText(dict, "api_type");
    model.app_id = jsonText(dict, "app_id");
    model.is_default = jsonText(dict, "is_default");
    return model;
}

} // namespace hs
