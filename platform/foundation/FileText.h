#pragma once
// The text of a plain-text file's first bytes, in whatever a phone or a PC
// wrote it, told in one order of steps (FileText.cpp says why each stands
// where it does): a byte-order mark (UTF-8, UTF-16 or UTF-32 in either byte
// order, Windows Notepad's "Unicode"); UTF-32 and UTF-16 without one by their
// NULs; ISO-2022's escapes (Japanese mail); UTF-8 that reads as text; Chinese
// as Chinese Windows writes it (GB18030, a superset of GBK and GB2312) when
// its characters are those Chinese is written in; Chinese in UTF-16 without
// NULs; UTF-8 with faults only at its end or few of them (read with U+FFFD);
// ICU's charset detection (Latin-1 as Windows' western code page, Shift-JIS,
// EUC-JP, Big5 …) of the encodings a converter opens, GB18030 where it is
// unsure; and Windows' western code page, so that bytes never read as nothing.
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
    // taken over GB18030 for bytes that are GB18030 too but not plainly Chinese.
    static constexpr int kSureConfidence = 50;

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
