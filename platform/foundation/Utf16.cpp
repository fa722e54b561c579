/*
 * Maps between UTF-16 positions and UTF-8 bytes by scanning the text forward with ICU's macros.
 * The length, offset and index queries run walk() with different limits and read one half of the
 * Position it returns; byteRange() and the substring helpers build on those offsets, so their cuts
 * fall between code points. Nothing is cached: each query scans again from the start of the text.
 * The two conversions at the end do not use walk().
 */
#include "platform/foundation/Utf16.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// Walks the text one code point at a time; stops before the first character whose
// UTF-16 units would pass `limitUnits` or whose bytes would pass `limitBytes`.
struct Position {
    std::size_t bytes = 0;
    std::size_t units = 0;
};

Position walk(std::string_view utf8, std::size_t limitUnits, std::size_t limitBytes)
{
    Position p;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t length = static_cast<int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX));
    int32_t i = 0;
    while (i < length) {
        int32_t next = i;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        std::size_t units = c < 0 ? 1 : static_cast<std::size_t>(U16_LENGTH(c));
        // Both limits are tested before the position moves, so a character that does not fit is
        // left out whole. With units 1, 2, 1 and limitUnits 2, the first character fits, the
        // second would make 3, and the walk stops at unit 1.
        if (p.units + units > limitUnits || static_cast<std::size_t>(next) > limitBytes)
            break;
        p.units += units;
        p.bytes = static_cast<std::size_t>(next);
        i = next;
    }
    return p;
}

} // namespace

std::size_t Utf16::length(std::string_view utf8)
{
    return walk(utf8, npos, npos).units;
}

std::size_t Utf16::byteOffset(std::string_view utf8, std::size_t utf16Index)
{
    return walk(utf8, utf16Index, npos).bytes;
}

std::size_t Utf16::utf16Index(std::string_view utf8, std::size_t byteOffset)
{
    return walk(utf8, npos, byteOffset).units;
}

std::pair<std::size_t, std::size_t> Utf16::byteRange(std::string_view utf8, Utf16Range range)
{
    if (range.location == npos)
        return {utf8.size(), utf8.size()};
    std::size_t begin = byteOffset(utf8, range.location);
    // location + length could wrap round, so a length too large for that reads as "to the end of
    // the text".
    std::size_t endIndex = range.length > npos - range.location ? npos : range.end();
    // For one character of two units and four bytes, location 1 with length 1 gives bytes 0 to 4,
    // while location 0 with length 1 gives an empty range.
    return {begin, std::max(begin, byteOffset(utf8, endIndex))};
}

std::string Utf16::substring(std::string_view utf8, Utf16Range range)
{
    auto [begin, end] = byteRange(utf8, range);
    return std::string(utf8.substr(begin, end - begin));
}

std::string Utf16::substringFrom(std::string_view utf8, std::size_t utf16Index)
{
    // byteOffset() never passes the text's size, so substr() cannot throw here.
    return std::string(utf8.substr(byteOffset(utf8, utf16Index)));
}

std::string Utf16::substringTo(std::string_view utf8, std::size_t utf16Index)
{
    return std::string(utf8.substr(0, byteOffset(utf8, utf16Index)));
}

std::string Utf16::cut(std::string_view utf8, std::size_t limit)
{
    return substringTo(utf8, limit);
}

std::u16string Utf16::toUtf16(std::string_view utf8)
{
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(
        reinterpret_cast<const char16_t*>(text.getBuffer()), static_cast<std::size_t>(text.length()));
}

std::string Utf16::fromUtf16(std::u16string_view utf16)
{
    std::string out;
    std::size_t i = 0;
    while (i < utf16.size()) {
        UChar32 c;
        U16_NEXT(utf16.data(), i, utf16.size(), c);
        // U16_NEXT hands back an unpaired surrogate as it is, and UTF-8 has no encoding for one.
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        char buffer[4];
        int32_t length = 0;
        UBool error = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, c, error);
        (void)error; // four bytes always hold one code point
        out.append(buffer, static_cast<std::size_t>(length));
    }
    return out;
}

} // namespace platform
