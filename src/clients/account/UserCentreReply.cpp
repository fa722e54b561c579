/*
 * Reads user-centre replies without trusting their shape: a reply that is not an object counts as
 * refused, with an empty message and no entries.
 */
#include "clients/account/UserCentreReply.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

bool UserCentreReply::succeeded(const Json& reply)
{
    return reply.is_object() && platform::describe(platform::jsonFind(reply, "ret")) == "1";
}

std::string UserCentreReply::message(const Json& reply)
{
    return reply.is_object() ? platform::jsonText(reply, "msg") : std::string();
}

const Json* UserCentreReply::entries(const Json& reply)
{
    const Json* data = reply.is_object() ? platform::jsonFind(reply, "data") : nullptr;
    return data && data->is_array() && !data->empty() ? data : nullptr;
}

std::string UserCentreReply::accountKindFlag()
{
    // The flag runs opposite to the stored number: a stored 1 gives "0", a stored 0 gives "1".
    return platform::UserDefaults::standard().integerForKey("KEY_ISINTERNET") != 0 ? "0" : "1";
}

} // namespace hs
