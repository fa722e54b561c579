#pragma once
// Cutting blanks off both ends of a text.
#include <string_view>

namespace platform {

class TextTrim {
public:
    // `text` without the leading and trailing characters that appear in `blanks`
    // (a view into `text`; empty when nothing else is left).
    static std::string_view trimmed(std::string_view text, std::string_view blanks = " \t\r\n");
};

} // namespace platform
