#pragma once
// Regular expressions (ICU syntax) over UTF-8 text, with matches reported as
// UTF-16 ranges as the platform reports them. A compiled expression may be used
// from several threads at once.
#include "platform/foundation/Utf16.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct RegexMatch {
    // ranges[0] is the whole match, ranges[i] capture group i; a group that took
    // no part has location Utf16::npos.
    std::vector<Utf16Range> ranges;
    // The same ranges as UTF-8 byte offsets [begin, end) of the text matched, so
    // that reading a group does not walk the text from its start (empty in a
    // match made by hand).
    std::vector<std::pair<std::size_t, std::size_t>> bytes;
    Utf16Range range() const { return ranges.empty() ? Utf16Range{Utf16::npos, 0} : ranges[0]; }
};

class Regex {
public:
    enum Option : unsigned {
        CaseInsensitive = 1,
        DotMatchesLineSeparators = 2,
        AnchorsMatchLines = 4,
        AllowCommentsAndWhitespace = 8,
    };

    explicit Regex(std::string_view pattern, unsigned options = 0);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    // False when the pattern did not compile; nothing then matches.
    bool valid() const;
    const std::string& error() const;

    // Every match in the text, or in `range` of it (UTF-16 units).
    std::vector<RegexMatch> matches(std::string_view text) const;
    std::vector<RegexMatch> matches(std::string_view text, Utf16Range range) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const;
    // True when the pattern matches somewhere / the whole text.
    bool search(std::string_view text) const;
    bool fullMatch(std::string_view text) const;
    // Replaces every match; "$1" in the template inserts a group, "\\$" a dollar.
    std::string replace(std::string_view text, std::string_view replacementTemplate) const;

    // The text of group `group` of a match ("" when it took no part).
    static std::string groupText(std::string_view text, const RegexMatch& match, std::size_t group = 0);

private:
    std::vector<RegexMatch> collect(std::string_view text, Utf16Range range, std::size_t maxCount) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
