#pragma once
// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks) on OpenSSL.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Nothing when the text is no valid padded Base64 (blanks and line breaks are not allowed).
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace platform
