#pragma once
// Cuts a text at the matches of a regular expression (ICU syntax), keeping the
// matched texts between the pieces.
#include "platform/foundation/Utf16.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Regex;
}

namespace hs {

class TextSplitter {
public:
    // piece, match, piece, match, ..., piece (pieces may be empty). Nothing when
    // nothing matches or the expression is invalid.
    static std::optional<std::vector<std::string>> splitByMatchesInString(
        const platform::Regex& regex, std::string_view text);
    // Only matches inside `range` (UTF-16 units) count; the pieces still cover the whole text.
    static std::optional<std::vector<std::string>> splitByMatchesInString(
        const platform::Regex& regex, std::string_view text, platform::Utf16Range range);
};

} // namespace hs
