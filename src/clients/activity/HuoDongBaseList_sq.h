#pragma once
// The base of the activity reply records: the reply's status (1 when "result"
// reads as 1, else 2) and its description.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace hs {

class HuoDongBaseList_sq {
public:
    long long responseStatus = 0;
    HuoDongValue m_strDesc;

    // Fills the status and the description from a reply.
    void fromBaseDict(const platform::Json& reply);
    // The "%@" text of a value: nothing for a JSON null, "(null)" for no value.
    std::optional<std::string> setValueWithId(const platform::Json* value) const;
};

} // namespace hs
