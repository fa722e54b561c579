/*
 * Copies one subscription's five texts out of a JSON object.
 */
#include "clients/account/MyOrderModel.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

MyOrderModel MyOrderModel::fromDict(const platform::Json& dict)
{
    using platform::jsonText;
    MyOrderModel model;
    // A non-object gives empty texts, and as its state is then empty, isPending answers false.
    if (!dict.is_object())
        return model;
    model.appId = jsonText(dict, "appId");
    model.appName = jsonText(dict, "appName");
    model.appLogoUrl = jsonText(dict, "appLogoUrl");
    model.state = jsonText(dict, "state");
    model.boss_fee = jsonText(dict, "boss_fee");
    return model;
}

} // namespace hs
