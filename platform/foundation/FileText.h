#pragma once
// The text of a plain-text file's first bytes, in whatever a phone or a PC
// wrote it: UTF-8; UTF-16 in either byte order, which a byte-order mark at the
// start says (Windows Notepad's "Unicode"); and GB18030, the code page Chinese
// Windows writes (a superset of GBK and GB2312), taken for any bytes that are
// not UTF-8. Only the bytes given are converted: a file is read up to its cap
// and its text decoded from that.
#include <string>
#include <string_view>

namespace platform {

class FileText {
public:
    enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Gb18030 };

    // What `bytes`, the start of a file, are written in. A character cut off
    // at their end does not make UTF-8 invalid.
    static Encoding encodingOf(std::string_view bytes);
    // The characters `bytes` hold, as UTF-16, any byte-order mark left out.
    // When the file `goesOn` past them, a character whose bytes go on too (a
    // part of a surrogate pair or of a multi-byte sequence) is left out; at
    // the file's end it reads as U+FFFD, as does a sequence that is no
    // character.
    static std::u16string decode(std::string_view bytes, bool goesOn);
};

} // namespace platform
