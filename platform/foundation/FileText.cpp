#include "platform/foundation/FileText.h"

#include "platform/foundation/FileTextCharacters.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <limits>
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
// not substituted, and its bytes are counted in `pending`.
std::optional<std::u16string> converted(
    const char* encoding, std::string_view bytes, bool flush, Bad bad, std::size_t* pending = nullptr)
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
    if (pending)
        *pending = std::size_t(std::max(ucnv_toUCountPending(converter.get(), &status), 0));
    units.resize(filled);
    return units;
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
    // Escapes with no character after them ("\x1B$B" alone) are no text in
    // it: read so, the file would show nothing.
    for (const Designation& d : kDesignations)
        if (bytes.find(d.escape) != std::string_view::npos) {
            const auto units = converted(d.encoding, bytes, false, Bad::Stop);
            return units && !units->empty() ? d.encoding : nullptr;
        }
    return nullptr;
}

// How likely a reading is to be a text.
namespace readingcost {

// What a character is, for how often a text in each language holds one: the
// Han characters by how common they are (FileTextCharacters.h's lists, then
// the first levels of GB2312, Big5 and JIS X 0208, which hold the characters
// in everyday use, then the rest), kana, Hangul by how common, letters of
// alphabets, signs, and what no text holds (controls, unassigned and private
// characters, a sequence that is no character).
enum Kind : std::uint8_t {
    None, // in the table: no kind of its own
    Han1,
    Han2,
    Han3,
    Hangul1,
    Blank,
    AsciiLetter,
    AsciiDigit,
    AsciiSign,
    HanOther,
    HanRare,
    CjkSign,
    FullWidth,
    Hiragana,
    Katakana,
    HalfKana,
    Hangul2,
    Jamo,
    LatinLetter,
    Letter,
    LetterBeyond,
    RareLetter,
    Bopomofo,
    Latin1Sign,
    Punctuation,
    Symbol,
    Joiner,
    CombiningMark,
    Other,
    Invalid,
    kKinds
};

enum Language { Chinese, Japanese, Korean, Alphabetic, kLanguages };

// What a character of each kind costs a reading in each language, in bits:
// about -log2 of how often the language's texts hold one. A reading costs
// what its characters cost in the language it reads best in; an encoding's
// reading of another's bytes gives rarer characters, or more of them, or
// characters no text holds. A school's text mixes scripts (English homework
// with Chinese words, pinyin beside its characters, a word list of "water -
// 水"): the letters of an alphabet in a Chinese, Japanese or Korean text cost
// what they cost in a text of their alphabet (alphabeticRun), so each run of
// the text is weighed in its own script and a mixed text costs what its parts
// cost.
constexpr float kCost[kKinds][kLanguages] = {
    // Chinese, Japanese, Korean, alphabetic
    {16, 16, 16, 16}, // None (not a kind a character is given)
    {7, 8, 13, 18}, // Han1
    {9, 10, 14, 18}, // Han2
    {11, 11, 15, 18}, // Han3
    {18, 18, 7, 19}, // Hangul1
    {3, 3, 3, 3}, // Blank
    {6, 6, 6, 4.5}, // AsciiLetter
    {5, 5, 5, 5}, // AsciiDigit
    {6, 6, 6, 6}, // AsciiSign
    {14, 14, 16, 19}, // HanOther
    {17, 17, 18, 20}, // HanRare
    {7, 7, 9, 14}, // CjkSign
    {10, 10, 11, 15}, // FullWidth
    {14, 6.5, 16, 18}, // Hiragana
    {14, 8, 16, 18}, // Katakana
    {18, 13, 18, 18}, // HalfKana
    {18, 18, 12, 19}, // Hangul2
    {19, 19, 14, 19}, // Jamo
    {14, 14, 14, 7}, // LatinLetter
    {15, 15, 15, 4.5}, // Letter
    {15, 15, 15, 7}, // LetterBeyond: Cyrillic's past Russian's (Џ, љ, Є), as an accented Latin letter
    {16, 16, 16, 13}, // RareLetter
    {14, 18, 18, 19}, // Bopomofo: Taiwan's phonetic signs, seldom beside anything but Chinese
    {12, 12, 12, 11}, // Latin1Sign
    {8, 8, 8, 9}, // Punctuation
    {10, 10, 10, 11}, // Symbol
    {3, 3, 3, 3}, // Joiner
    {12, 12, 12, 10}, // CombiningMark
    {16, 16, 16, 16}, // Other
    {14, 14, 14, 14}, // Invalid
};
// A letter of an alphabet that stands with no letter of its script beside it
// ("С", which GB18030's 小 is in UTF-8), or beside a letter of another script
// ("λȥһ"): what a reading of another encoding's bytes gives, seldom a text.
constexpr float kLoneLetter = 8;
constexpr float kScriptChange = 8;
// Letters past ASCII one after another, or a capital after a small letter
// inside a word: Cyrillic in another Cyrillic code page ("оПРЕДЕЛЕНИЕ"), or
// in the western one ("Ïðèâåò"), where a text's accented letters stand apart
// ("Réunion", "fête").
constexpr float kAccentAfterAccent = 5;
constexpr float kCapitalInWord = 4;
// A CJK character beside an ASCII letter, as one sits in a Latin word that an
// accented letter's bytes made ("R茅union").
constexpr float kCjkInLatinWord = 3;
// Bytes held back at the end for the character they begin: a character's
// worth, whatever it is.
constexpr float kPendingCharacter = 6;
// A reading as Japanese without kana, or as Korean without Hangul: seldom a
// text, mostly another encoding's Han read as Han.
constexpr float kNoKana = 8;
constexpr float kNoHangul = 8;

// The kinds written in an alphabet, which cost the same in any text.
constexpr bool alphabeticRun(Kind kind)
{
    return kind == AsciiLetter || kind == LatinLetter || kind == Letter || kind == LetterBeyond
        || kind == RareLetter;
}

// kCost of a letter in a run of its alphabet's letters (costOf).
constexpr float costIn(Kind kind, int language)
{
    const float own = kCost[kind][language];
    return alphabeticRun(kind) ? std::min(own, kCost[kind][Alphabetic]) : own;
}

bool isHan(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FFF;
}

// The kinds of the characters of the BMP that have one by being listed or
// being in a code page's first level.
const std::vector<std::uint8_t>& listedKinds()
{
    static const std::vector<std::uint8_t> kinds = [] {
        std::vector<std::uint8_t> table(0x10000, None);
        const auto list = [&](std::u16string_view characters, std::size_t firstTier) {
            for (std::size_t i = 0; i < characters.size(); ++i)
                if (table[characters[i]] == None || table[characters[i]] > (i < firstTier ? Han1 : Han2))
                    table[characters[i]] = i < firstTier ? Han1 : Han2;
        };
        list(filetext::kCommonHan, filetext::kFirstTier);
        list(filetext::kCommonHanTraditional, filetext::kFirstTier);
        list(filetext::kCommonKanji, 0);
        for (const char16_t c : filetext::kCommonHangul)
            table[c] = Hangul1;
        // The first levels: every pair of their rows, read in the code page.
        const auto level = [&](const char* encoding, unsigned leadFirst, unsigned leadLast, bool lowTrails) {
            std::string pairs;
            for (unsigned lead = leadFirst; lead <= leadLast; ++lead)
                for (unsigned trail = lowTrails ? 0x40 : 0xA1; trail <= 0xFE; ++trail)
                    if (trail >= 0xA1 || (lowTrails && trail <= 0x7E)) {
                        pairs += char(lead);
                        pairs += char(trail);
                    }
            for (const char16_t c : converted(encoding, pairs, true, Bad::Substituted).value_or(u""))
                if (isHan(c) && table[c] == None)
                    table[c] = Han3;
        };
        level("GB18030", 0xB0, 0xD7, false); // GB2312's first level
        level("Big5", 0xA4, 0xC6, true); // Big5's characters of frequent use
        level("EUC-JP", 0xB0, 0xCF, false); // JIS X 0208's first level
        return table;
    }();
    return kinds;
}

// The letters of the alphabets texts are mostly written in past ASCII:
// Latin-1's and Latin Extended-A's, pinyin's tone letters, Romanian's,
// Vietnamese's, Greek, Cyrillic, Armenian, Hebrew, Arabic, Thai, Devanagari.
// The rest (IPA, Cyrillic's extensions, Syriac, Thaana …) is mostly what
// another encoding's bytes read as: GB18030's 要 is UTF-8's "Ҫ".
bool commonLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x17F) || (c >= 0x1A0 && c <= 0x1B0 && (c <= 0x1A1 || c >= 0x1AF))
        || (c >= 0x1CD && c <= 0x1DC) || (c >= 0x218 && c <= 0x21B) || (c >= 0x1EA0 && c <= 0x1EF9)
        || (c >= 0x386 && c <= 0x3CE) || (c >= 0x400 && c <= 0x45F) || c == 0x490 || c == 0x491
        || (c >= 0x531 && c <= 0x587) || (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A)
        || c == 0x67E || c == 0x686 || c == 0x6A9 || c == 0x6AF || c == 0x6CC || (c >= 0xE01 && c <= 0xE5B)
        || (c >= 0x900 && c <= 0x97F);
}

Kind kindOf(char32_t c)
{
    if (c < 0x80) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return Blank;
        if (c < 0x20 || c == 0x7F)
            return Invalid;
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            return AsciiLetter;
        return c >= '0' && c <= '9' ? AsciiDigit : AsciiSign;
    }
    if (c < 0x10000)
        if (const std::uint8_t listed = listedKinds()[c]; listed != None)
            return Kind(listed);
    if (isHan(c))
        return HanOther;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0xF900 && c <= 0xFAFF))
        return HanRare;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return Hangul2;
    if (c >= 0x3040 && c <= 0x309F)
        return Hiragana;
    if (c >= 0x30A0 && c <= 0x30FF)
        return Katakana;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return HalfKana;
    if (c >= 0x3000 && c <= 0x303F)
        return CjkSign;
    if (c >= 0xFF01 && c <= 0xFF60) // ，！？：；（） as signs, the letters and digits as forms
        return (c >= 0xFF10 && c <= 0xFF19) || ((c | 0x20) >= 0xFF41 && (c | 0x20) <= 0xFF5A) ? FullWidth
                                                                                              : CjkSign;
    if ((c >= 0x3130 && c <= 0x318F) || (c >= 0x1100 && c <= 0x11FF))
        return Jamo;
    if ((c >= 0x3100 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31BF))
        return Bopomofo;
    // What joins an emoji's parts or chooses its form.
    if (c == 0x200D || c == 0xFE0F || c == 0xFE0E || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF))
        return Joiner;
    if (c <= 0x9F || c == 0xFFFD)
        return Invalid;
    // Spanish's opening marks and the guillemets are the punctuation of a
    // western text, no rarer than its commas: a reading in the central
    // European code page has letters there ("żQuién", "ĄGracias").
    if (c == 0xA1 || c == 0xBF || c == 0xAB || c == 0xBB)
        return Punctuation;
    if (c <= 0xBF || c == 0xD7 || c == 0xF7)
        return Latin1Sign;
    if (c >= 0x2010 && c <= 0x205E) // dashes, quotes, •, …, ‰, ※
        return Punctuation;
    // Letterlike signs (℃, №), number forms (Ⅱ), arrows, circled numbers (①),
    // boxes and shapes, dingbats, enclosed CJK (㈠), emoji.
    if ((c >= 0x2100 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x2BFF) || (c >= 0x3200 && c <= 0x33FF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0x1F000 && c <= 0x1FAFF))
        return Symbol;
    const std::int8_t type = u_charType(UChar32(c));
    if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE || type == U_CONTROL_CHAR
        || u_hasBinaryProperty(UChar32(c), UCHAR_NONCHARACTER_CODE_POINT))
        return Invalid;
    if (u_isalpha(UChar32(c))) {
        if (c <= 0x24F || (c >= 0x1E00 && c <= 0x1EFF))
            return commonLetter(c) ? LatinLetter : RareLetter;
        if (c >= 0x400 && c <= 0x45F && c != 0x401 && c != 0x451 && (c < 0x410 || c > 0x44F))
            return LetterBeyond;
        return commonLetter(c) ? Letter : RareLetter;
    }
    if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
        return CombiningMark;
    return Other;
}

bool isCjk(Kind kind)
{
    return kind == Han1 || kind == Han2 || kind == Han3 || kind == HanOther || kind == HanRare
        || kind == Hiragana || kind == Katakana || kind == Hangul1 || kind == Hangul2;
}

UScriptCode scriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_FAILURE(status) ? USCRIPT_INVALID_CODE : script;
}

// The languages a text in `encoding` may be in: each East Asian code page is
// written in its own language (and an alphabet), Unicode and the rest in any.
// GB2312's rows are JIS X 0208's and KS X 1001's too, row for row (kana in
// its rows 4 and 5, Han from row 16): one's bytes read in another as its
// everyday Han and kana, which in the other's language would cost as little
// as the text's own ("milk - 奶" as EUC-JP's kanji, Big5's "手" as
// GB18030's "も").
std::array<bool, kLanguages> languagesOf(std::string_view encoding)
{
    if (encoding == "GB18030" || encoding == "Big5" || encoding.starts_with("ISO-2022-CN"))
        return {true, false, false, true};
    if (encoding == "EUC-JP" || encoding == "Shift_JIS" || encoding.starts_with("ISO-2022-JP"))
        return {false, true, false, true};
    if (encoding == "EUC-KR" || encoding == "ISO-2022-KR")
        return {false, false, true, true};
    return {true, true, true, true};
}

// What the characters `units` of one reading cost, in the language they read
// best in (kCost, in bits), with their letters out of place, and bytes held
// back at the end for a character they begin. A bad character of a reading in
// units of `unitBytes` stands for that many bytes, and costs for each: 64 NULs
// cost as much read as UTF-8, UTF-16 or UTF-32. A reading is given up once it
// costs more than `limit`, another reading's whole cost: costs only grow.
// The languages weighed are those `encoding` is written in (languagesOf).
float costOf(std::u16string_view units, std::string_view encoding, bool pending, std::size_t unitBytes, float limit)
{
    struct Character {
        char32_t c;
        Kind kind;
        UScriptCode script = USCRIPT_INVALID_CODE; // of letters
    };
    // The characters' own costs first, the reading given up as soon as the
    // language it reads best in costs too much; then what stands out of place.
    std::array<float, kLanguages> cost{};
    const std::array<bool, kLanguages> weighed = languagesOf(encoding);
    for (int language = 0; language < kLanguages; ++language)
        if (!weighed[std::size_t(language)])
            cost[std::size_t(language)] = std::numeric_limits<float>::infinity();
    float outOfPlace = pending ? kPendingCharacter : 0;
    bool kana = false, hangul = false;
    std::vector<Character> characters;
    characters.reserve(units.size());
    // A letter in a run of letters of its script (a word: "Homework", "mā")
    // costs what it costs in a text of its alphabet; one alone among Han (a
    // Greek letter of GB2312's row 6 that another code page's bytes read as)
    // costs what the text's language has it cost.
    const auto inAlphabet = [&cost](Kind kind) {
        for (int language = 0; language < Alphabetic; ++language)
            cost[std::size_t(language)] -= kCost[kind][language] - costIn(kind, language);
    };
    UScriptCode previousScript = USCRIPT_INVALID_CODE;
    Kind previousKind = None;
    bool previousInRun = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Less what the character before may yet be let off, when this one
        // goes on its run.
        const float mayBeLetOff = previousScript != USCRIPT_INVALID_CODE && !previousInRun
            ? kCost[previousKind][Chinese] - costIn(previousKind, Chinese)
            : 0;
        if (i % 256 == 0 && *std::min_element(cost.begin(), cost.end()) - mayBeLetOff + outOfPlace > limit)
            return limit + 1;
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        const Kind kind = kindOf(c);
        characters.push_back({c, kind,
            kind == AsciiLetter || kind == LatinLetter ? USCRIPT_LATIN
                : kind == Letter || kind == LetterBeyond ? scriptOf(c)
                                                       : USCRIPT_INVALID_CODE});
        const float times = kind == Invalid ? float(unitBytes) : 1;
        kana = kana || kind == Hiragana || kind == Katakana || kind == HalfKana;
        hangul = hangul || kind == Hangul1 || kind == Hangul2;
        for (int language = 0; language < kLanguages; ++language)
            cost[std::size_t(language)] += times * kCost[kind][language];
        UScriptCode script = USCRIPT_INVALID_CODE;
        if (alphabeticRun(kind)) {
            script = characters.back().script != USCRIPT_INVALID_CODE ? characters.back().script : scriptOf(c);
            if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
                script = USCRIPT_INVALID_CODE;
        }
        const bool inRun = script != USCRIPT_INVALID_CODE && script == previousScript;
        if (inRun) {
            inAlphabet(kind);
            if (!previousInRun)
                inAlphabet(previousKind);
        }
        previousScript = script;
        previousKind = kind;
        previousInRun = inRun;
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character& here = characters[i];
        const Character* before = i > 0 ? &characters[i - 1] : nullptr;
        const Character* after = i + 1 < characters.size() ? &characters[i + 1] : nullptr;
        if (here.kind == CombiningMark) {
            // A mark sits on the letter before it: one after no letter is
            // what another encoding's bytes read as (GB18030's 知 is UTF-8's
            // Hebrew point "֪").
            if (!before || !(alphabeticRun(before->kind) || isCjk(before->kind) || before->kind == CombiningMark))
                outOfPlace += kLoneLetter;
        } else if (here.kind == LatinLetter || here.kind == Letter || here.kind == LetterBeyond) {
            const auto sameScript = [&](const Character* n) {
                return n && (n->script == here.script || n->kind == CombiningMark);
            };
            if (!sameScript(before) && !sameScript(after))
                outOfPlace += kLoneLetter;
            if (before && before->script != USCRIPT_INVALID_CODE && before->script != here.script)
                outOfPlace += kScriptChange;
            if ((here.kind == LatinLetter || here.kind == LetterBeyond) && before && before->kind == here.kind)
                outOfPlace += kAccentAfterAccent;
            if (before && before->script == here.script && u_isupper(UChar32(here.c))
                && u_islower(UChar32(before->c)))
                outOfPlace += kCapitalInWord;
            // A capital past ASCII before a capitalised word ("ĄGracias").
            if (u_isupper(UChar32(here.c)) && here.c >= 0x80 && after && after->script == here.script
                && u_isupper(UChar32(after->c)) && i + 2 < characters.size()
                && u_islower(UChar32(characters[i + 2].c)))
                outOfPlace += kCapitalInWord;
        } else if (isCjk(here.kind)) {
            // Kana write a word's sounds or its endings, beside more kana or
            // its kanji: one alone ("milk: イ") is another code page's
            // character read as Japanese.
            const auto kanaOrHan = [](const Character* n) {
                return n && isCjk(n->kind) && n->kind != Hangul1 && n->kind != Hangul2;
            };
            if ((here.kind == Hiragana || here.kind == Katakana) && !kanaOrHan(before) && !kanaOrHan(after))
                outOfPlace += kLoneLetter;
            outOfPlace += kCjkInLatinWord
                * float((before && before->kind == AsciiLetter) + (after && after->kind == AsciiLetter));
        }
    }
    cost[Japanese] += kana ? 0 : kNoKana;
    cost[Korean] += hangul ? 0 : kNoHangul;
    return *std::min_element(cost.begin(), cost.end()) + outOfPlace;
}

} // namespace readingcost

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

// Windows' western code page: what any bytes read as when nothing better
// does, a character each (five unassigned bytes as U+FFFD), so a file never
// reads as nothing.
constexpr const char* kLastResort = "windows-1252";

// The encodings ICU's charset detection names for the bytes that a converter
// opens, with its confidence (0–100), the likeliest first, down to
// `leastConfidence`: more
// encodings to weigh (Cyrillic, Greek, Hebrew and Arabic code pages,
// EBCDIC …), not an answer: its statistics need more text than a roster or a
// short note holds.
std::vector<std::pair<std::string, int>> detected(std::string_view bytes, int leastConfidence)
{
    std::vector<std::pair<std::string, int>> names;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return names;
    ucsdet_setText(
        detector.get(), bytes.data(), int32_t(std::min<std::size_t>(bytes.size(), INT32_MAX)), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || !matches)
        return names;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode matchStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &matchStatus);
        const int confidence = ucsdet_getConfidence(matches[i], &matchStatus);
        if (U_FAILURE(matchStatus) || !name || confidence < leastConfidence)
            continue;
        // Windows writes its western code page, which is Latin-1 with letters
        // and marks in place of the controls at 0x80–0x9F (… “ ” € Œ), as
        // browsers read it.
        std::string openable = std::string_view(name) == "ISO-8859-1" ? kLastResort : openableName(name);
        if (!openable.empty()
            && std::none_of(names.begin(), names.end(), [&](const auto& n) { return n.first == openable; }))
            names.emplace_back(std::move(openable), confidence);
    }
    return names;
}

} // namespace

// Structure first, where it cannot mislead (a byte-order mark; UTF-32, whose
// every fourth byte is NUL; ISO-2022's escapes in 7-bit bytes); then every
// encoding a text here may be in reads the bytes, and the reading that reads
// most like a text (costOf) is taken. The encodings are weighed in the order
// listed: of two that read the same (ASCII), the first.
FileText::Encoding FileText::encodingOf(std::string_view bytes)
{
    for (const Mark& mark : kMarks)
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes)
            return {mark.encoding, mark.bytes.size()};
    if (bytes.empty())
        return {"UTF-8"};
    if (const char* utf32 = utf32WithoutMark(bytes))
        return {utf32};
    if (const char* escaped = iso2022(bytes))
        return {escaped};
    // With the bits it costs to be in each (about -log2 of how often a file
    // here is): what China's phones and PCs write, then the other encodings
    // of East Asia and the western code page, then the detection's others;
    // up to two bits less by the detection's confidence in it, which tells
    // readings apart that read alike: French in the western code page and in
    // the central European one ("fête", "fęte"), Polish the other way round.
    std::vector<std::pair<std::string, float>> candidates = {{"UTF-8", 0}, {"GB18030", 0}, {"UTF-16LE", 0},
        {"UTF-16BE", 0}, {"Big5", 2}, {kLastResort, 2}, {"EUC-KR", 3}, {"Shift_JIS", 3}, {"EUC-JP", 3}};
    for (auto& [name, confidence] : detected(bytes, kLeastConfidence)) {
        auto named = std::find_if(
            candidates.begin(), candidates.end(), [&](const auto& c) { return c.first == name; });
        if (named == candidates.end())
            named = candidates.emplace(candidates.end(), std::move(name), 3);
        named->second -= 2 * float(confidence) / 100;
    }
    // Bytes of ASCII's letters, digits, signs and blanks alone are ASCII, not
    // UTF-16 whose every byte happens to be one ("[[" is 孛, "95" 㔹): as
    // likely by their characters' costs, far likelier by their bytes.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) {
        const auto b = static_cast<unsigned char>(byte);
        return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
    });
    std::optional<std::pair<float, std::string>> best;
    for (const auto& [name, prior] : candidates) {
        const std::size_t unitBytes = name.starts_with("UTF-16") ? 2 : name.starts_with("UTF-32") ? 4 : 1;
        // A reading in units of more bytes than there are is no reading.
        if (bytes.size() < unitBytes || (ascii && unitBytes > 1))
            continue;
        std::size_t pending = 0;
        const auto units = converted(name.c_str(), bytes, false, Bad::Substituted, &pending);
        if (!units || units->empty())
            continue;
        const float cost = prior
            + readingcost::costOf(*units, name, pending > 0, unitBytes,
                best ? best->first - prior : std::numeric_limits<float>::infinity());
        if (!best || cost < best->first)
            best.emplace(cost, name);
    }
    return {best ? best->second : std::string(kLastResort)};
}

std::u16string FileText::decode(std::string_view bytes, bool goesOn)
{
    const Encoding encoding = encodingOf(bytes);
    const std::string_view text = bytes.substr(encoding.markBytes);
    if (auto units = converted(encoding.name.c_str(), text, !goesOn, Bad::Substituted))
        return std::move(*units);
    // Read somehow rather than as nothing.
    return converted(kLastResort, text, !goesOn, Bad::Substituted).value_or(std::u16string());
}

} // namespace platform
