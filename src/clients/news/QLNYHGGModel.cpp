/*
 * Copies one offer record field by field with the tolerant JSON readers; there is no failure path,
 * so a record lacking every key still yields an offer with empty texts.
 */
#include "clients/news/QLNYHGGModel.h"

#include "platform/foundation/Json.h"

namespace hs {

QLNYHGGModel QLNYHGGModel::fromDict(const platform::Json& dict)
{
    QLNYHGGModel model;
    model.msg_img = platform::jsonText(dict, "msg_img");
    model.msg_title = platform::jsonText(dict, "msg_title");
    model.msg_time = platform::jsonText(dict, "msg_time");
    model.msg_id = platform::jsonText(dict, "msg_id");
    model.click = platform::jsonBool(dict, "click");
    model.state = platform::jsonText(dict, "state");
    return model;
}

} // namespace hs
