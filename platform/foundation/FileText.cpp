#include "platform/foundation/FileText.h"

#include <unicode/ucnv.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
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
    // No byte of these encodings gives more than one unit: a unit takes one
    // byte at least, a pair four, a substitute one.
    std::u16string units(bytes.size() + 1, u'\0');
    UChar* target = units.data();
    const char* source = bytes.data();
    ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, bytes.data() + bytes.size(),
        nullptr, flush, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    units.resize(std::size_t(target - units.data()));
    return units;
}

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

} // namespace

FileText::Encoding FileText::encodingOf(std::string_view bytes)
{
    if (startsWith(bytes, kUtf16LittleEndianMark))
        return Encoding::Utf16LittleEndian;
    if (startsWith(bytes, kUtf16BigEndianMark))
        return Encoding::Utf16BigEndian;
    return converted("UTF-8", bytes, false, Bad::Stop) ? Encoding::Utf8 : Encoding::Gb18030;
}

std::u16string FileText::decode(std::string_view bytes, bool goesOn)
{
    const char* name = "UTF-8";
    std::string_view text = bytes;
    switch (encodingOf(bytes)) {
    case Encoding::Utf16LittleEndian:
        name = "UTF-16LE";
        text.remove_prefix(kUtf16LittleEndianMark.size());
        break;
    case Encoding::Utf16BigEndian:
        name = "UTF-16BE";
        text.remove_prefix(kUtf16BigEndianMark.size());
        break;
    case Encoding::Gb18030:
        name = "GB18030";
        break;
    case Encoding::Utf8:
        if (startsWith(text, kUtf8Mark))
            text.remove_prefix(kUtf8Mark.size());
        break;
    }
    return converted(name, text, !goesOn, Bad::Substituted).value_or(std::u16string());
}

} // namespace platform
