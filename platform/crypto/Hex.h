#pragma once
// Hexadecimal text of bytes, two digits per byte, high half first.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Hex {
public:
    static std::string encode(std::string_view bytes, bool upperCase = false);
    // Digits in either case; nothing for an odd length or a character that is no digit.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace platform
