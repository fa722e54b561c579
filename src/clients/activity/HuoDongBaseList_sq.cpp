/*
 * Gives derived reply records their shared status and description, and turns a JSON value into
 * text.
 */
#include "clients/activity/HuoDongBaseList_sq.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

void HuoDongBaseList_sq::fromBaseDict(const platform::Json& reply)
{
    const platform::Json* result = platform::jsonFind(reply, "result");
    // A reply without "result" also gets 2; 0 remains on a record that was not filled.
    responseStatus = result && platform::jsonInt(*result) == 1 ? 1 : 2;
    m_strDesc = HuoDongReading::unchanged(reply, "desc");
}

std::optional<std::string> HuoDongBaseList_sq::setValueWithId(const platform::Json* value) const
{
    if (value && value->is_null())
        return std::nullopt;
    return platform::describe(value);
}

} // namespace hs
