/*
 * Holds the reading rules that the activity records share, above all what a missing key or a JSON
 * null turns into, and an escaper for addresses.
 */
#include "clients/activity/HuoDongReading.h"

#include "platform/foundation/Json.h"

#include <cstring>

namespace hs {

using platform::Json;

HuoDongValue HuoDongReading::unchanged(const Json& dict, std::string_view key)
{
    return HuoDongValue::read(platform::jsonFind(dict, key));
}

std::string HuoDongReading::integerText(const Json& dict, std::string_view key)
{
    const Json* value = platform::jsonFind(dict, key);
    return std::to_string(value ? platform::jsonInt(*value) : 0);
}

std::optional<std::string> HuoDongReading::textForm(const Json& dict, std::string_view key)
{
    const Json* value = platform::jsonFind(dict, key);
    // A null is split off here because describe() is meant for the missing key, which arrives as a
    // null pointer.
    if (value && value->is_null())
        return std::nullopt;
    return platform::describe(value);
}

const Json* HuoDongReading::messageList(const Json& reply)
{
    const Json* list = platform::jsonFind(reply, "msglist");
    // Points into `reply`, so it must not outlive it. An object or string under "msglist" counts
    // as no list.
    return list && list->is_array() ? list : nullptr;
}

std::string HuoDongReading::escapedAddress(std::string_view text)
{
    // "%" is not kept, so text that is already escaped is escaped again: "%20" becomes "%2520".
    static const char* kKept = "!#$&'()*+,-./:;=?@_~";
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes above 127 give valid digit indexes: 0xE4 splits into 14 and 4, "%E4".
    for (unsigned char c : text) {
        // strchr also matches the terminator, so without the zero test a NUL byte would be kept.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c != 0 && std::strchr(kKept, c));
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

} // namespace hs
