#pragma once
// The text of a plain-text file's first bytes, in whatever a phone or a PC
// wrote it: a byte-order mark says UTF-8, UTF-16 or UTF-32 in either byte
// order (Windows Notepad's "Unicode"); bytes without one are UTF-8 when they
// are, UTF-16 when their NULs stand on one side of the units (English in
// UTF-16), and otherwise what ICU's charset detection finds (Latin-1 and
// Windows' western code page, Shift-JIS, EUC-JP, Big5 …). Where the detection
// is unsure (a short text) and the bytes are GB18030, the code page Chinese
// Windows writes (a superset of GBK and GB2312), they are read as GB18030.
// Only the bytes given are converted: a file is read up to its cap and its text
// decoded from that.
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
    // The least confidence (ICU's, 0–100) at which the detection's answer is
    // taken over GB18030 for bytes that are GB18030 too.
    static constexpr int kSureConfidence = 50;

    // What `bytes`, the start of a file, are written in. A character cut off
    // at their end does not make them invalid in an encoding.
    static Encoding encodingOf(std::string_view bytes);
    // The characters `bytes` hold, as UTF-16, any byte-order mark left out.
    // When the file `goesOn` past them, a character whose bytes go on too (a
    // part of a surrogate pair or of a multi-byte sequence) is left out; at
    // the file's end it reads as U+FFFD, as does a sequence that is no
    // character.
    static std::u16string decode(std::string_view bytes, bool goesOn);
};

} // namespace platform
