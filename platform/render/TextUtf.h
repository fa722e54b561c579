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
    // The UTF-8 pango is given for `utf16`. Pango and glib take a NUL byte for
    // the text's end wherever it stands (the layout's text was cut there, and
    // glib's character counts stopped there), so U+0000 is given as
    // kNulStandIn: a control character of the same length whose properties
    // are U+0000's (a character of its own, a combining mark to line breaking,
    // boundary-neutral to direction), so it lays out and measures as U+0000
    // would; its box is drawn with U+0000's code (TextLayoutState).
    // `unitToByte` gets, for each unit and one past the end, the byte offset of
    // the code point the unit belongs to.
    static constexpr char kNulStandIn = '\x01';
    static std::string toLayoutUtf8(const std::u16string& utf16);
    static std::string toLayoutUtf8(const std::u16string& utf16, std::vector<int>& unitToByte);
    // The code points in `length` bytes of well-formed UTF-8, a NUL byte counting as one.
    static long codePoints(const char* utf8, long length);
};

} // namespace platform
