#include "platform/foundation/FileText.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

enum class Bad { Substituted, Stop };

// `bytes` converted from `encoding` into UTF-16; nothing when `bad` is Stop
// and they hold a sequence that is no character. Unless `flush`, a character
// cut off at their end is left out, not substituted.
std::optional<std::u16string> converted(const char* encoding, std::string_view bytes, bool flush, Bad bad)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(encoding, &status));
    if (U_FAILURE(status))
        return std::nullopt;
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

// UTF-16 without a mark, in the byte order whose units' high bytes hold the
// NULs (English and other Latin text, lines, digits), when more than twice as
// many stand there as on the other side, and the bytes are UTF-16 in that order:
// text in one of the 8-bit encodings holds no NUL at all. ICU's detection takes
// Chinese in UTF-16 for the other byte order.
const char* utf16WithoutMark(std::string_view bytes)
{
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
    return encoding && holds(encoding, bytes) ? encoding : nullptr;
}

// What ICU's charset detection finds the bytes to be, with its confidence.
std::optional<std::pair<std::string, int>> detected(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucsdet_setText(
        detector.get(), bytes.data(), int32_t(std::min<std::size_t>(bytes.size(), INT32_MAX)), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match)
        return std::nullopt;
    const char* name = ucsdet_getName(match, &status);
    const int confidence = ucsdet_getConfidence(match, &status);
    if (U_FAILURE(status) || !name)
        return std::nullopt;
    return std::pair<std::string, int>(name, confidence);
}

} // namespace

FileText::Encoding FileText::encodingOf(std::string_view bytes)
{
    for (const Mark& mark : kMarks)
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes)
            return {mark.encoding, mark.bytes.size()};
    // Before UTF-8: English in UTF-16 is UTF-8 too, with a NUL after each letter.
    if (const char* utf16 = utf16WithoutMark(bytes))
        return {utf16};
    if (holds("UTF-8", bytes))
        return {"UTF-8"};
    const auto found = detected(bytes);
    if (!found || (found->second < kSureConfidence && holds("GB18030", bytes)))
        return {"GB18030"};
    // Windows writes its western code page, which is Latin-1 with letters and
    // marks in place of the controls at 0x80–0x9F (… “ ” € Œ), as browsers read it.
    if (found->first == "ISO-8859-1")
        return {"windows-1252"};
    return {found->first};
}

std::u16string FileText::decode(std::string_view bytes, bool goesOn)
{
    const Encoding encoding = encodingOf(bytes);
    return converted(encoding.name.c_str(), bytes.substr(encoding.markBytes), !goesOn, Bad::Substituted)
        .value_or(std::u16string());
}

} // namespace platform
