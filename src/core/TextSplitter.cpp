#include "core/TextSplitter.h"

#include "platform/foundation/Regex.h"

namespace hs {

std::optional<std::vector<std::string>> TextSplitter::splitByMatchesInString(
    const platform::Regex& regex, std::string_view text)
{
    return splitByMatchesInString(regex, text, platform::Utf16Range{0, platform::Utf16::length(text)});
}

std::optional<std::vector<std::string>> TextSplitter::splitByMatchesInString(
    const platform::Regex& regex, std::string_view text, platform::Utf16Range range)
{
    if (!regex.valid())
        return std::nullopt;
    const std::vector<platform::RegexMatch> matches = regex.matches(text, range);
    if (matches.empty())
        return std::nullopt;
    // Cut at the match ranges themselves, so no text of the input is ever taken for a cut.
    std::vector<std::string> pieces;
    pieces.reserve(matches.size() * 2 + 1);
    size_t pieceStart = 0;
    for (const platform::RegexMatch& match : matches) {
        const platform::Utf16Range found = match.range();
        pieces.push_back(platform::Utf16::substring(text, {pieceStart, found.location - pieceStart}));
        pieces.push_back(platform::Utf16::substring(text, found));
        pieceStart = found.end();
    }
    pieces.push_back(platform::Utf16::substringFrom(text, pieceStart));
    return pieces;
}

} // namespace hs
