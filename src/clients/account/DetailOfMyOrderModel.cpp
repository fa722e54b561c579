/*
 * Copies an order's four texts out of a JSON object.
 */
#include "clients/account/DetailOfMyOrderModel.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

DetailOfMyOrderModel DetailOfMyOrderModel::fromDict(const platform::Json& dict)
{
    using platform::jsonText;
    DetailOfMyOrderModel model;
    // A reply of another kind, such as an array or null, gives a record with every text empty.
    if (!dict.is_object())
        return model;
    model.appName = jsonText(dict, "appName");
    model.boss_fee = jsonText(dict, "boss_fee");
    model.state = jsonText(dict, "state");
    model.boss_code = jsonText(dict, "boss_code");
    return model;
}

} // namespace hs
