#pragma once
// UTF-8 and UTF-16 conversion with the index map that layout needs between
// UTF-16 positions and UTF-8 byte offsets. Ill-formed sequences become U+FFFD.
#include <string>
#include <vector>

namespace platform {

class TextUtf {
public:
    static std::u16string toUtf16(const std::string& utf8);
    static std::string toUtf8(const std::u16string& utf16);
    // UTF-8 of `utf16`; `unitToByte` gets, for each unit and one past the end,
    // the byte offset of the code point the unit belongs to.
    static std::string toUtf8(const std::u16string& utf16, std::vector<int>& unitToByte);
};

} // namespace platform
