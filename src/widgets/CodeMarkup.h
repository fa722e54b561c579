#pragma once
// Markup for MarkupParser from a plain text with emoticon codes: each match of
// a code pattern that the table knows becomes an image tag of its picture,
// everything else stays text (escaped, so a "<" in the text cannot open a tag).
#include <map>
#include <string>

namespace platform {
class Regex;
}

namespace hs {

class CodeMarkup {
public:
    static std::string fromCodes(
        const std::string& text, const platform::Regex& codes, const std::map<std::string, std::string>& table);
};

} // namespace hs
