#pragma once
// The chat kit's string table: the texts its screens show for a few keys.
#include <string>

namespace platform {

class ChatKitStrings {
public:
    // The kit's text for the key; the key itself when the table has none.
    static std::string localizedString(const std::string& key);
};

} // namespace platform
