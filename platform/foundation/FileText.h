#pragma once
// The text of a plain-text file's first bytes, in whatever a phone or a PC
// wrote it. Structure tells it where it cannot mislead: a byte-order mark
// (UTF-8, UTF-16 or UTF-32 in either byte order, Windows Notepad's
// "Unicode"), UTF-32 by its NULs, ISO-2022's escapes (Japanese mail).
// Otherwise every encoding a text here may be in reads the bytes (UTF-8,
// GB18030 (a superset of GBK and GB2312), UTF-16 in both orders, Big5,
// EUC-KR, Shift-JIS, EUC-JP, Windows' western code page, and what ICU's
// charset detection names besides) and the reading that reads most like a
// text is taken: how common its characters are in the language it would be
// in (of those its encoding is written in; the words of an alphabet in a
// Chinese text, English or pinyin, weighed as an alphabet's), how many are
// invalid, controls or out of place (FileText.cpp).
// Only the bytes given are converted: a file is read up to its cap and its
// text decoded from that.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class FileText {
public:
    struct Encoding {
        std::string name; // ICU's converter name: "UTF-8", "UTF-16LE", "GB18030", "windows-1252" …
        std::size_t markBytes = 0; // the byte-order mark, no character of the text
        bool operator==(const Encoding&) const = default;
    };
    // The least confidence (ICU's, 0–100) at which an encoding the charset
    // detection names is weighed too.
    static constexpr int kLeastConfidence = 10;

    // What `bytes`, the start of a file, are written in. A character cut off
    // at their end does not make them invalid in an encoding.
    static Encoding encodingOf(std::string_view bytes);
    // The characters `bytes` hold, as UTF-16, any byte-order mark left out;
    // bytes that are not all cut off read as one character at least.
    // When the file `goesOn` past them, a character whose bytes go on too (a
    // part of a surrogate pair or of a multi-byte sequence) is left out; at
    // the file's end it reads as U+FFFD, as does a sequence that is no
    // character.
    static std::u16string decode(std::string_view bytes, bool goesOn);
};

} // namespace platform
