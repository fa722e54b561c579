#include "core/TextSplitter.h"

#include "platform/foundation/Regex.h"

namespace hs {

namespace {

// The length of the line end that starts at `at`, 0 when none does.
std::size_t lineEndAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned c = byte(at);
    if (c >= 0x0A && c <= 0x0D)
        return 1;
    if (c == 0xC2 && byte(at + 1) == 0x85)
        return 2;
    if (c == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
        return 3;
    return 0;
}

} // namespace

std::optional<std::vector<std::string>> TextSplitter::splitByMatchesInString(
    const platform::Regex& regex, std::string_view text)
{
    return splitByMatchesInString(regex, text, platform::Utf16Range{0, platform::Utf16::npos});
}

std::optional<std::vector<std::string>> TextSplitter::splitByMatchesInString(
    const platform::Regex& regex, std::string_view text, platform::Utf16Range range)
{
    if (!regex.valid())
        return std::nullopt;
    const std::vector<platform::RegexMatch> matches = regex.matches(text, range);
    if (matches.empty())
        return std::nullopt;
    // Cut at the match ranges themselves, so no text of the input is ever taken
    // for a cut; by their byte offsets, which the matcher found walking forward.
    std::vector<std::string> pieces;
    pieces.reserve(matches.size() * 2 + 1);
    std::size_t pieceStart = 0;
    for (const platform::RegexMatch& match : matches) {
        const auto [begin, end] = match.bytes.empty()
            ? platform::Utf16::byteRange(text, match.range())
            : match.bytes.front();
        pieces.emplace_back(text.substr(pieceStart, begin - pieceStart));
        pieces.emplace_back(text.substr(begin, end - begin));
        pieceStart = end;
    }
    pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

std::optional<std::vector<std::string>> TextSplitter::splitAtCodes(
    std::string_view text, std::string_view opener, char close)
{
    std::vector<std::string> pieces;
    if (opener.empty())
        return std::nullopt;
    std::size_t pieceStart = 0, at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(opener, at);
        if (open == std::string_view::npos)
            break;
        std::size_t end = open + opener.size(), lineEnd = 0;
        while (end < text.size() && text[end] != close && (lineEnd = lineEndAt(text, end)) == 0)
            ++end;
        if (end < text.size() && text[end] == close) {
            pieces.emplace_back(text.substr(pieceStart, open - pieceStart));
            pieces.emplace_back(text.substr(open, end + 1 - open));
            pieceStart = at = end + 1;
        } else {
            // No code on the rest of this line: go on after its end.
            at = end + lineEnd;
            if (lineEnd == 0)
                break;
        }
    }
    if (pieces.empty())
        return std::nullopt;
    pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

} // namespace hs
