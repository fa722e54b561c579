#pragma once
// UTF-16 views of UTF-8 text. Lengths, indexes and ranges that the user interface
// and the servers count are UTF-16 code units; these helpers map them to bytes of
// the UTF-8 text. An index that falls inside a surrogate pair counts as the start
// of that pair, so no result ever holds half a character. Broken UTF-8 counts one
// unit per ill-formed sequence (it reads as U+FFFD).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A range of UTF-16 units; location is npos for "not found".
struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const Utf16Range&) const = default;
};

class Utf16 {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Number of UTF-16 units of the text.
    static std::size_t length(std::string_view utf8);
    // Byte offset of a UTF-16 index (clamped to the text's end).
    static std::size_t byteOffset(std::string_view utf8, std::size_t utf16Index);
    // UTF-16 index of a byte offset (an offset inside a character counts as its start).
    static std::size_t utf16Index(std::string_view utf8, std::size_t byteOffset);
    // Byte offsets [first, second) of a UTF-16 range, clamped to the text.
    static std::pair<std::size_t, std::size_t> byteRange(std::string_view utf8, Utf16Range range);

    static std::string substring(std::string_view utf8, Utf16Range range);
    static std::string substringFrom(std::string_view utf8, std::size_t utf16Index);
    static std::string substringTo(std::string_view utf8, std::size_t utf16Index);
    // The longest prefix of at most `limit` units that ends on a character boundary.
    static std::string cut(std::string_view utf8, std::size_t limit);

    static std::u16string toUtf16(std::string_view utf8);
    static std::string fromUtf16(std::u16string_view utf16); // lone surrogates become U+FFFD
};

} // namespace platform
