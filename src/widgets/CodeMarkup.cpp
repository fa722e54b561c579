/*
 * Walks the matches from left to right, writing the escaped gap before each one and then an image
 * tag or the escaped code, while `done` marks how far the text has been consumed.
 */
#include "widgets/CodeMarkup.h"

#include "platform/foundation/Regex.h"
#include "widgets/MarkupParser.h"

namespace hs {

std::string CodeMarkup::fromCodes(
    const std::string& text, const platform::Regex& codes, const std::map<std::string, std::string>& table)
{
    std::string out;
    size_t done = 0;
    for (const auto& match : codes.matches(text)) {
        const auto [begin, end] = match.bytes.front();
        const std::string code = text.substr(begin, end - begin);
        out += MarkupParser::escapeText(text.substr(done, begin - done));
        const auto found = table.find(code);
        if (found == table.end())
            out += MarkupParser::escapeText(code);
        else
            out += "<img src=\"" + MarkupParser::escapeText(found->second) + "\" width='16' height='16'>";
        done = end;
    }
    // The tail after the last match; without a match `done` is still 0 and this is the whole text.
    out += MarkupParser::escapeText(text.substr(done));
    return out;
}

} // namespace hs
