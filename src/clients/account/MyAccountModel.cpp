/*
 * Builds an account record from a JSON object; anything else gives the default record, with isbind
 * 0 and no id.
 */
#include "clients/account/MyAccountModel.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

MyAccountModel MyAccountModel::fromDict(const platform::Json& dict)
{
    using platform::jsonText;
    MyAccountModel model;
    if (!dict.is_object())
        return model;
    model.userImg = jsonText(dict, "userImg");
    model.qln_nick_name = jsonText(dict, "qln_nick_name");
    model.isbind = static_cast<int>(platform::jsonInt(dict, "isbind"));
    model.user_type = jsonText(dict, "user_type");
    const platform::Json* id = platform::jsonFind(dict, "qln_user_id");
    // Presence is kept apart from the text: a missing or null id counts as none, while an empty
    // text counts as present.
    model.hasQlnUserId = id && !id->is_null();
    model.qln_user_id = jsonText(dict, "qln_user_id");
    model.open_id = jsonText(dict, "open_id");
    model.user_id = jsonText(dict, "user_id");
    return model;
}

} // namespace hs
