/*
 * Compiles a pattern once with ICU and runs it over UTF-8 text. Each call converts the text to
 * UTF-16 and makes its own matcher from the shared compiled pattern, so concurrent calls share no
 * match state. Searches that report positions go through one loop, which turns ICU's UTF-16
 * offsets into byte offsets as it walks forward. A pattern that failed to compile finds nothing,
 * and replacing with it gives the text back unchanged.
 */
#include "platform/foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>

namespace platform {

// The pattern is null exactly when compilation failed, and only then does the error hold text.
struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::string error;
};

namespace {

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The byte offset of UTF-16 offset `units`, walking on from a known pair of
// offsets at or before it.
std::size_t regexByteOffset(
    std::string_view text, std::size_t fromBytes, std::size_t fromUnits, std::size_t units)
{
    // Only the part after the known pair is walked. In "é1 é2", going from byte 2, unit 1 to unit
    // 4 walks three units and gives byte 6.
    return fromBytes + Utf16::byteOffset(text.substr(fromBytes), units - fromUnits);
}

} // namespace

Regex::Regex(std::string_view pattern, unsigned options) : impl_(std::make_unique<Impl>())
{
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & AllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    impl_->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status)) {
        impl_->pattern.reset();
        impl_->error = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
    }
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::valid() const
{
    // A moved-from object has a null impl_ and so counts as invalid.
    return impl_ && impl_->pattern != nullptr;
}

const std::string& Regex::error() const
{
    return impl_->error;
}

std::vector<RegexMatch> Regex::matches(std::string_view text) const
{
    return matches(text, Utf16Range{0, Utf16::npos});
}

std::vector<RegexMatch> Regex::matches(std::string_view text, Utf16Range range) const
{
    return collect(text, range, SIZE_MAX);
}

std::vector<RegexMatch> Regex::collect(std::string_view text, Utf16Range range, std::size_t maxCount) const
{
    std::vector<RegexMatch> found;
    // A location of npos marks a group that took no part, so it selects no text.
    if (!valid() || range.location == Utf16::npos)
        return found;
    icu::UnicodeString input = toUnicode(text);
    // Clamped before the signed cast. Range {10, 2} over "abc" gives start 3 and limit 3, an empty
    // region where an empty match is still possible.
    int64_t start = std::min<int64_t>(
        static_cast<int64_t>(std::min<std::size_t>(range.location, INT32_MAX)), input.length());
    // Testing the length first keeps npos out of the addition. Over four units, {1, 2} ends at 3
    // and {1, npos} at 4.
    int64_t limit = range.length >= static_cast<std::size_t>(input.length())
        ? input.length()
        : std::min<int64_t>(start + static_cast<int64_t>(range.length), input.length());
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to the input without copying it, so the input must be declared first and
    // outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status))
        return found;
    // Reported offsets still count from the start of the text, but by ICU's defaults ^ and $ match
    // at the region's edges and lookbehind cannot see past them.
    matcher->region(start, limit, status);
    // Matches ascend: each match's start is found from the last one's, and its
    // groups from there (a group before its match, from the text's start).
    std::size_t lastUnits = 0, lastBytes = 0;
    // An error during matching ends the loop and keeps the matches already found.
    while (found.size() < maxCount && U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        RegexMatch match;
        const auto matchStart = static_cast<std::size_t>(matcher->start(status));
        if (matchStart >= lastUnits) {
            lastBytes = regexByteOffset(text, lastBytes, lastUnits, matchStart);
            lastUnits = matchStart;
        }
        int32_t groups = matcher->groupCount();
        for (int32_t g = 0; g <= groups; ++g) {
            int32_t s = matcher->start(g, status);
            int32_t e = matcher->end(g, status);
            // ICU gives -1 for a group that took no part. Both vectors still get an entry, so that
            // group numbers index them alike.
            if (s < 0) {
                match.ranges.push_back({Utf16::npos, 0});
                match.bytes.emplace_back(text.size(), text.size());
                continue;
            }
            const auto begin = static_cast<std::size_t>(s), end = static_cast<std::size_t>(e);
            match.ranges.push_back({begin, end - begin});
            // A group captured in a lookbehind can start before its match: (?<=(a))b on "ab"
            // matches at 1 with group 1 at 0.
            const std::size_t beginBytes = begin >= lastUnits
                ? regexByteOffset(text, lastBytes, lastUnits, begin)
                : Utf16::byteOffset(text, begin);
            match.bytes.emplace_back(
                beginBytes, regexByteOffset(text, beginBytes, begin, std::max(begin, end)));
        }
        found.push_back(std::move(match));
    }
    return found;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const
{
    auto all = collect(text, Utf16Range{0, Utf16::npos}, 1);
    if (all.empty())
        return std::nullopt;
    return all.front();
}

std::size_t Regex::numberOfMatches(std::string_view text) const
{
    return matches(text).size();
}

bool Regex::search(std::string_view text) const
{
    if (!valid())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
}

bool Regex::fullMatch(std::string_view text) const
{
    if (!valid())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    // Unlike find(), this must consume the whole input, so a|ab accepts "ab" through its second
    // branch.
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::string Regex::replace(std::string_view text, std::string_view replacementTemplate) const
{
    if (!valid())
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(input, status));
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString result = matcher->replaceAll(toUnicode(replacementTemplate), status);
    // A template naming a group the pattern lacks sets a failure status, and the original text is
    // returned.
    return U_SUCCESS(status) ? toUtf8(result) : std::string(text);
}

std::string Regex::groupText(std::string_view text, const RegexMatch& match, std::size_t group)
{
    if (group >= match.ranges.size() || match.ranges[group].location == Utf16::npos)
        return {};
    // The byte offsets hold only for the text that was matched; the size check keeps the slice
    // within a shorter one.
    if (group < match.bytes.size() && match.bytes[group].second <= text.size()) {
        const auto [begin, end] = match.bytes[group];
        return std::string(text.substr(begin, end - begin));
    }
    return Utf16::substring(text, match.ranges[group]);
}

} // namespace platform
