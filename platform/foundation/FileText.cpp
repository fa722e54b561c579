#include "platform/foundation/FileText.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

Converter opened(const char* encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(encoding, &status));
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

enum class Bad { Substituted, Stop };

// `bytes` converted from `encoding` into UTF-16; nothing when the converter
// does not open, or when `bad` is Stop and they hold a sequence that is no
// character. Unless `flush`, a character cut off at their end is left out,
// not substituted.
std::optional<std::u16string> converted(const char* encoding, std::string_view bytes, bool flush, Bad bad)
{
    Converter converter = opened(encoding);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (bad == Bad::Stop)
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A byte gives one unit at most in most encodings (a pair takes four
    // bytes, a substitute one); the units grow for any that gives more.
    std::u16string units(bytes.size() + 1, u'\0');
    std::size_t filled = 0;
    const char* source = bytes.data();
    for (;;) {
        UChar* target = units.data() + filled;
        ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source,
            bytes.data() + bytes.size(), nullptr, flush, &status);
        filled = std::size_t(target - units.data());
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        status = U_ZERO_ERROR;
        units.resize(units.size() * 2);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    units.resize(filled);
    return units;
}

bool holds(const char* encoding, std::string_view bytes)
{
    return converted(encoding, bytes, false, Bad::Stop).has_value();
}

// The byte-order marks, the longer first where one begins another.
struct Mark {
    std::string_view bytes;
    const char* encoding;
};
constexpr std::array kMarks = {
    Mark{std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    Mark{std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    Mark{"\xEF\xBB\xBF", "UTF-8"},
    Mark{"\xFF\xFE", "UTF-16LE"},
    Mark{"\xFE\xFF", "UTF-16BE"},
};

bool isBlank(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// UTF-32 without a mark: every whole unit a character (at most U+10FFFF, no
// surrogate), so its high byte is NUL, and not all of them NUL. Nothing else
// has three NULs in four bytes, nor a NUL at every fourth: UTF-8 would read
// it as letters between NULs.
const char* utf32WithoutMark(std::string_view bytes)
{
    const std::size_t units = bytes.size() / 4;
    if (units == 0)
        return nullptr;
    for (const bool little : {true, false}) {
        bool characters = true;
        bool anyNonNul = false;
        for (std::size_t i = 0; i < units && characters; ++i) {
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k)
                value |= std::uint32_t(static_cast<unsigned char>(bytes[i * 4 + k]))
                    << (8 * (little ? k : 3 - k));
            characters = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
            anyNonNul = anyNonNul || value != 0;
        }
        if (characters && anyNonNul)
            return little ? "UTF-32LE" : "UTF-32BE";
    }
    return nullptr;
}

// Japanese, Chinese or Korean mail-style text in 7 bits: escapes switch
// between ASCII and a double-byte set. Without this it is ASCII, so UTF-8,
// and shows its escapes.
const char* iso2022(std::string_view bytes)
{
    if (std::any_of(
            bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; })
        || bytes.find('\x1B') == std::string_view::npos)
        return nullptr;
    struct Designation {
        std::string_view escape;
        const char* encoding;
    };
    static constexpr std::array kDesignations = {
        Designation{"\x1B$)C", "ISO-2022-KR"}, Designation{"\x1B$)A", "ISO-2022-CN"},
        Designation{"\x1B$)G", "ISO-2022-CN"}, Designation{"\x1B$*H", "ISO-2022-CN"},
        Designation{"\x1B$B", "ISO-2022-JP"}, Designation{"\x1B$@", "ISO-2022-JP"},
        Designation{"\x1B$(D", "ISO-2022-JP-2"}, // JIS X 0212, past plain ISO-2022-JP
    };
    for (const Designation& d : kDesignations)
        if (bytes.find(d.escape) != std::string_view::npos)
            return holds(d.encoding, bytes) ? d.encoding : nullptr;
    return nullptr;
}

// The bytes read as UTF-8, character by character: the characters of two
// bytes and more, the bad sequences (each the longest start of a character
// that goes no further, or a byte that starts none), and whether the bad
// ones stand only at the end (a last character cut off, then at most blanks).
// A character cut off where the bytes stop is no fault of the text: it goes
// on past them, or the file was cut.
struct Utf8Reading {
    std::vector<char32_t> characters; // a bad sequence as U+FFFD
    std::size_t multiByte = 0;
    std::size_t bad = 0;
    bool badOnlyAtEnd = true;
    bool cutAtEnd = false;
};

Utf8Reading readUtf8(std::string_view bytes)
{
    Utf8Reading reading;
    bool afterBad = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            reading.characters.push_back(lead);
            reading.badOnlyAtEnd = reading.badOnlyAtEnd && (!afterBad || isBlank(lead));
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong form, surrogate or value past U+10FFFF.
        std::size_t need = 0;
        unsigned char low = 0x80, high = 0xBF; // of the second byte
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            value = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            value = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        std::size_t taken = 1;
        if (need > 0)
            while (taken <= need && i + taken < bytes.size()) {
                const unsigned char next = static_cast<unsigned char>(bytes[i + taken]);
                if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF))
                    break;
                value = (value << 6) | (next & 0x3F);
                ++taken;
            }
        if (need > 0 && taken > need) {
            reading.characters.push_back(value);
            ++reading.multiByte;
            reading.badOnlyAtEnd = reading.badOnlyAtEnd && !afterBad;
        } else if (need > 0 && i + taken == bytes.size()) {
            reading.cutAtEnd = true; // where the bytes stop
            break;
        } else {
            reading.characters.push_back(0xFFFD);
            ++reading.bad;
            afterBad = true;
        }
        i += taken;
    }
    return reading;
}

// The letters of U+0080–U+07FF that texts are written in: Latin-1's and
// Latin Extended-A's, pinyin's tone letters, Romanian's and Vietnamese's,
// Greek, Cyrillic, Armenian, Hebrew, Arabic. The rest of that range (IPA,
// spacing modifiers, Syriac, Thaana …) is what Chinese in GB18030 read as
// UTF-8 gives, seldom a text.
bool ordinaryLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7)
        || (c >= 0x1A0 && c <= 0x1B0 && (c <= 0x1A1 || c >= 0x1AF)) || (c >= 0x1CD && c <= 0x1DC)
        || (c >= 0x218 && c <= 0x21B) || (c >= 0x386 && c <= 0x3CE) || (c >= 0x400 && c <= 0x45F)
        || c == 0x490 || c == 0x491 || (c >= 0x531 && c <= 0x587) || (c >= 0x5B0 && c <= 0x5EA)
        || (c >= 0x60C && c <= 0x6FF);
}

UScriptCode scriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_FAILURE(status) ? USCRIPT_INVALID_CODE : script;
}

// Whether a UTF-8 reading reads as text: no control but tabs and line ends,
// and each character of U+0080–U+07FF a letter texts are written in or a sign
// of Latin-1 (° £ « »), next to ASCII ("café", "à 15 h", "25°C") or to a letter
// of its own script ("привет"). Chinese in GB18030 that happens to be UTF-8
// reads as lone letters of mixed scripts and IPA: 位去一 as "λȥһ", 些 as "Щ";
// Chinese in UTF-16 as letters among signs ("v^Џ%f") or unassigned characters.
bool readsAsText(const std::vector<char32_t>& characters)
{
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // A form feed, or a carriage return not ending a line, is as seldom
        // text as the other controls.
        if (c < 0x20 || c == 0x7F) {
            if (c == '\r' ? i + 1 == characters.size() || characters[i + 1] != '\n' : c != '\n' && c != '\t')
                return false;
            continue;
        }
        if (c < 0x80)
            continue;
        if (c >= 0x800) {
            // No character is unassigned or private to a program.
            const int8_t type = u_charType(UChar32(c));
            if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR)
                return false;
            continue;
        }
        const bool letter = ordinaryLetter(c);
        if (!letter && !((c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7))
            return false;
        const UScriptCode script = scriptOf(c);
        // What stands by a word's letter: a letter of its script (ASCII's
        // are Latin), a blank, a digit or the punctuation of sentences.
        const auto fits = [&](char32_t n) {
            if (n > 0 && n < 0x80) {
                const bool asciiLetter = (n | 0x20) >= 'a' && (n | 0x20) <= 'z';
                return asciiLetter
                    ? !letter || script == USCRIPT_LATIN
                    : !letter || isBlank(static_cast<unsigned char>(n)) || (n >= '0' && n <= '9')
                        || std::string_view(".,;:!?'\"()-/").find(char(n)) != std::string_view::npos;
            }
            if (!letter || (!u_isalpha(UChar32(n)) && u_charType(UChar32(n)) != U_NON_SPACING_MARK))
                return false;
            const UScriptCode other = scriptOf(n);
            return other == script || other == USCRIPT_INHERITED || script == USCRIPT_INHERITED;
        };
        if (!fits(i > 0 ? characters[i - 1] : 0) && !fits(i + 1 < characters.size() ? characters[i + 1] : 0))
            return false;
    }
    return true;
}

// The bytes read as GB18030, told by GB2312's rows: its first level holds the
// 3,755 most used characters (more than 99% of running Chinese text), its
// second the next 3,008, rows 1 and 3 Chinese punctuation and full-width forms,
// rows 4 and 5 Japanese kana; everything else (GBK's additions, four-byte
// characters, user areas, controls) is rare in Chinese. A double-byte
// character alone, or text in another 8-bit or double-byte encoding, reads
// mostly as the second level, rare characters or kana.
struct GbReading {
    std::size_t common = 0, second = 0, punctuation = 0, kana = 0, rare = 0;
    std::size_t spacedHan = 0; // ASCII blanks between two double-byte characters
    std::size_t inLatinWords = 0; // double-byte characters between ASCII letters
};

GbReading readGb18030(std::string_view bytes)
{
    GbReading reading;
    bool doubleBefore = false; // the last character double-byte
    bool blankAfterDouble = false;
    bool letterBefore = false; // the last character an ASCII letter
    bool doubleAfterLetter = false; // the last character double-byte, after an ASCII letter
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && !isBlank(lead))
                ++reading.rare;
            blankAfterDouble = lead == ' ' && doubleBefore;
            const bool letter = (lead | 0x20) >= 'a' && (lead | 0x20) <= 'z';
            if (letter && doubleAfterLetter)
                ++reading.inLatinWords;
            doubleBefore = false;
            doubleAfterLetter = false;
            letterBefore = letter;
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size())
            break;
        const unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
        if (trail >= 0x30 && trail <= 0x39) {
            ++reading.rare; // four bytes: past GBK
            i += 4;
        } else {
            if (trail < 0xA1 || trail == 0xFF)
                ++reading.rare;
            else if (lead >= 0xB0 && lead <= 0xD7 && !(lead == 0xD7 && trail >= 0xFA))
                ++reading.common;
            else if (lead >= 0xD8 && lead <= 0xF7)
                ++reading.second;
            else if (lead == 0xA1 || lead == 0xA3)
                ++reading.punctuation;
            else if (lead == 0xA4 || lead == 0xA5)
                ++reading.kana;
            else
                ++reading.rare;
            i += 2;
        }
        if (blankAfterDouble)
            ++reading.spacedHan;
        blankAfterDouble = false;
        doubleAfterLetter = letterBefore;
        letterBefore = false;
        doubleBefore = true;
    }
    return reading;
}

// Chinese: Han characters, at least half of them of the first level; few rare
// ones; kana only as rarely (Japanese in EUC-JP is kana and kanji in the same
// rows); words not parted by blanks as Korean's are (EUC-KR's syllables stand
// where GB2312's first level does); seldom inside a Latin word (UTF-8's "é"
// is GB2312's 茅: "R茅union").
bool readsAsChinese(const GbReading& r)
{
    const std::size_t han = r.common + r.second;
    return han > 0 && r.common >= r.second && r.rare * 8 <= han && r.kana * 8 <= han && r.spacedHan * 4 <= han
        && r.inLatinWords * 4 <= han;
}

bool gb18030Chinese(std::string_view bytes)
{
    return readsAsChinese(readGb18030(bytes)) && holds("GB18030", bytes);
}

// UTF-16 without a mark whose characters are Chinese in one byte order: as
// GB18030 they read as Chinese, with no character outside GB2312. Chinese
// alone has no NULs but those of a character such as 开 (U+5F00), which would
// tell the wrong byte order.
const char* utf16Chinese(std::string_view bytes)
{
    if (bytes.size() < 4) // one character is too few to tell
        return nullptr;
    const char* found = nullptr;
    for (const char* encoding : {"UTF-16LE", "UTF-16BE"}) {
        const auto units = converted(encoding, bytes, false, Bad::Stop);
        if (!units)
            continue;
        Converter gb = opened("GB18030");
        if (!gb)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::string asGb(units->size() * 4 + 4, '\0');
        const int32_t length = ucnv_fromUChars(
            gb.get(), asGb.data(), int32_t(asGb.size()), units->data(), int32_t(units->size()), &status);
        if (U_FAILURE(status))
            continue;
        asGb.resize(std::size_t(length));
        const GbReading reading = readGb18030(asGb);
        if (reading.rare == 0 && readsAsChinese(reading)) {
            if (found)
                return nullptr; // Chinese either way round: no telling
            found = encoding;
        }
    }
    return found;
}

// UTF-16 without a mark, in the byte order whose units' high bytes hold the
// NULs (English and other Latin text, lines, digits), when more than twice as
// many stand there as on the other side, and the bytes are UTF-16 in that order:
// text in one of the 8-bit encodings holds no NUL at all. ICU's detection takes
// Chinese in UTF-16 for the other byte order. One byte is no unit: a file of
// one NUL is that NUL.
const char* utf16ByNuls(std::string_view bytes)
{
    if (bytes.size() < 2)
        return nullptr;
    std::array<std::size_t, 2> nuls{}; // at even and odd offsets
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++nuls[i % 2];
    // One unit in eight at least: a stray NUL makes no text UTF-16.
    if (std::max(nuls[0], nuls[1]) * 16 < bytes.size())
        return nullptr;
    const char* encoding = nullptr;
    if (nuls[1] > 2 * nuls[0])
        encoding = "UTF-16LE"; // the high byte second
    else if (nuls[0] > 2 * nuls[1])
        encoding = "UTF-16BE";
    if (const char* chinese = utf16Chinese(bytes))
        return chinese;
    return encoding && holds(encoding, bytes) ? encoding : nullptr;
}

// The converter of a name ICU's detection gives. It names Arabic and Hebrew
// EBCDIC with the order their letters are stored in ("IBM424_rtl"), which no
// converter has: their characters are those of the code page ("IBM424").
std::string openableName(std::string name)
{
    if (opened(name.c_str()))
        return name;
    const std::size_t order = name.size() >= 4 ? name.size() - 4 : 0;
    if (name.compare(order, std::string::npos, "_ltr") == 0
        || name.compare(order, std::string::npos, "_rtl") == 0) {
        name.resize(order);
        if (opened(name.c_str()))
            return name;
    }
    return {};
}

// ICU's charset detection's answers, the likeliest first, with their
// confidence, of those a converter reads.
std::optional<std::pair<std::string, int>> detected(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucsdet_setText(
        detector.get(), bytes.data(), int32_t(std::min<std::size_t>(bytes.size(), INT32_MAX)), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || !matches)
        return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode matchStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &matchStatus);
        const int confidence = ucsdet_getConfidence(matches[i], &matchStatus);
        if (U_FAILURE(matchStatus) || !name)
            continue;
        if (std::string openable = openableName(name); !openable.empty())
            return std::pair<std::string, int>(std::move(openable), confidence);
    }
    return std::nullopt;
}

// Windows' western code page: what any bytes read as when nothing better
// does, a character each (five unassigned bytes as U+FFFD), so a file never
// reads as nothing.
constexpr const char* kLastResort = "windows-1252";

} // namespace

// One decision, in order; each step takes what the steps after it would read
// wrongly.
FileText::Encoding FileText::encodingOf(std::string_view bytes)
{
    // 1. A byte-order mark says it.
    for (const Mark& mark : kMarks)
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes)
            return {mark.encoding, mark.bytes.size()};
    // 2. UTF-32 and UTF-16 by their NULs, before UTF-8, which would read them
    //    as letters between NULs.
    if (const char* utf32 = utf32WithoutMark(bytes))
        return {utf32};
    if (const char* utf16 = utf16ByNuls(bytes))
        return {utf16};
    // 3. ISO-2022's escapes, before UTF-8, which would read them as ASCII.
    if (const char* escaped = iso2022(bytes))
        return {escaped};
    // 4. UTF-8 that reads as text, with no character cut off at the end:
    //    nothing else reads better.
    const Utf8Reading utf8 = readUtf8(bytes);
    const bool utf8Holds
        = utf8.bad == 0 || (utf8.multiByte >= 2 && (utf8.badOnlyAtEnd || utf8.bad * 8 <= utf8.multiByte));
    if (utf8.bad == 0 && !utf8.cutAtEnd && readsAsText(utf8.characters))
        return {"UTF-8"};
    // 5. Chinese as Chinese Windows writes it (GB18030, a superset of GBK and
    //    GB2312), whatever the detection guesses: a short text gives it too
    //    little to go on, and its guess (KOI8-R, IBM420 …) reads as nonsense.
    //    It reads better than UTF-8 with faults or as stray letters.
    if (gb18030Chinese(bytes))
        return {"GB18030"};
    // 6. Chinese in UTF-16 without NULs enough to tell it: as UTF-8 it reads
    //    as letters and controls, or is none.
    if (const char* utf16 = utf16Chinese(bytes))
        return {utf16};
    // 7. UTF-8 with its last character cut off where the bytes stop, with a
    //    bad sequence or more only at its end (a last character cut off, then
    //    a line end) or one in eight characters at most (a file patched
    //    together): the text, with U+FFFD where it is broken.
    if (utf8Holds)
        return {"UTF-8"};
    // 8. ICU's detection, of the encodings a converter opens; where it is
    //    unsure (a short text) and the bytes are GB18030, they are read so.
    const auto found = detected(bytes);
    if (!found || (found->second < kSureConfidence && holds("GB18030", bytes)))
        return {holds("GB18030", bytes) ? "GB18030" : kLastResort};
    // Windows writes its western code page, which is Latin-1 with letters and
    // marks in place of the controls at 0x80–0x9F (… “ ” € Œ), as browsers read it.
    if (found->first == "ISO-8859-1")
        return {"windows-1252"};
    return {found->first};
}

std::u16string FileText::decode(std::string_view bytes, bool goesOn)
{
    const Encoding encoding = encodingOf(bytes);
    const std::string_view text = bytes.substr(encoding.markBytes);
    if (auto units = converted(encoding.name.c_str(), text, !goesOn, Bad::Substituted))
        return std::move(*units);
    // 9. Read somehow rather than as nothing.
    return converted(kLastResort, text, !goesOn, Bad::Substituted).value_or(std::u16string());
}

} // namespace platform
