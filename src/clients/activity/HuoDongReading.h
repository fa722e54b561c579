#pragma once
// The readings of the activity records: a value unchanged, an integer as
// decimal text, and the "%@" text form. Each reads one key of a reply object;
// anything that is no object reads as an object without the key.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace hs {

class HuoDongReading {
public:
    // The value as it came (missing when the key is absent).
    static HuoDongValue unchanged(const platform::Json& dict, std::string_view key);
    // The value read as an integer ("0" when missing, null or not numeric).
    static std::string integerText(const platform::Json& dict, std::string_view key);
    // Nothing for a JSON null, "(null)" for a missing key, else the value's text.
    static std::optional<std::string> textForm(const platform::Json& dict, std::string_view key);
    // The list under "msglist": nullptr when it is missing, null or no list.
    static const platform::Json* messageList(const platform::Json& reply);
    // Escapes what may not stand in an address (blanks, quotes, "%", non-ASCII
    // text); reserved characters such as "/", "?", "&" and "=" stay.
    static std::string escapedAddress(std::string_view text);
};

} // namespace hs
