#pragma once
// Cuts a text at the matches of a regular expression (ICU syntax), or at the
// codes that run from an opener to a closing character, keeping the matched
// texts between the pieces. Both walk the text once: a piece is cut by the
// byte offsets of its match, never by counting characters from the start.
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

    // The same pieces for the codes that `opener` begins and the first `close`
    // after it on the same line ends: what "\(#.*?\)" finds for "(#" and ')'
    // (a line ends at "\n", "\v", "\f", "\r", U+0085, U+2028 or U+2029). One pass:
    // an opener with no close before its line ends is text, and so is every
    // opener after it on that line, so no search starts again from each.
    static std::optional<std::vector<std::string>> splitAtCodes(
        std::string_view text, std::string_view opener, char close);
};

} // namespace hs
