#include "widgets/ShownText.h"

#include "platform/foundation/Utf16.h"

#include <unicode/ubrk.h>

#include <memory>

namespace hs {

namespace {
// The stretch around a cut that the character iterator is shown.
constexpr std::size_t kContext = 64;
} // namespace

std::size_t ShownText::boundaryBefore(const std::u16string& text, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    // Only the characters around the cut are asked about: the iterator sees a
    // stretch before it and one character's worth after.
    const std::size_t from = at > kContext ? at - kContext : 0;
    const std::size_t to = std::min(text.size(), at + kContext);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> characters(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data() + from), int32_t(to - from),
            &status),
        &ubrk_close);
    std::size_t boundary = at;
    if (U_SUCCESS(status)) {
        const int32_t found = ubrk_preceding(characters.get(), int32_t(at - from) + 1);
        // The stretch's start is no boundary of the whole text unless it is the text's start.
        if (found != UBRK_DONE && (found > 0 || from == 0))
            boundary = from + std::size_t(found);
    }
    // Never half of a surrogate pair, whatever the iterator said.
    if (boundary > 0 && text[boundary] >= 0xDC00 && text[boundary] <= 0xDFFF)
        --boundary;
    return boundary;
}

std::string ShownText::cut(const std::string& text, std::size_t maxLength)
{
    // Most texts are short: only a text that may be too long is looked at, and of
    // a long one only its start (what is kept and the stretch after it), so a
    // megabyte costs what its first characters cost.
    if (text.size() <= maxLength)
        return text;
    const std::size_t window = platform::Utf16::byteOffset(text, maxLength + kContext);
    const std::u16string units = platform::Utf16::toUtf16(std::string_view(text).substr(0, window));
    if (window == text.size() && units.size() <= maxLength)
        return text;
    const std::size_t kept = boundaryBefore(units, maxLength > 0 ? maxLength - 1 : 0);
    return platform::Utf16::fromUtf16(std::u16string_view(units).substr(0, kept)) + kEllipsis;
}

platform::AttributedString ShownText::cut(const platform::AttributedString& text, std::size_t maxLength)
{
    if (text.length() <= maxLength)
        return text;
    const std::u16string units = platform::Utf16::toUtf16(text.string());
    const std::size_t kept = boundaryBefore(units, maxLength > 0 ? maxLength - 1 : 0);
    platform::AttributedString result(platform::Utf16::fromUtf16(std::u16string_view(units).substr(0, kept)));
    // Later runs override earlier ones: kept in their order, cut at the end.
    for (const auto& run : text.runs())
        if (run.range.location < kept)
            result.addAttributes(run.range, run.attributes);
    platform::TextAttributes ellipsis;
    if (kept > 0) {
        const platform::TextAttributes last = text.attributesAt(kept - 1);
        ellipsis.font = last.font;
        ellipsis.alignment = last.alignment;
        // A picture's placeholder is drawn clear: the ellipsis keeps the text's colour then.
        if (!last.inlineBox && !last.attachment)
            ellipsis.color = last.color;
    }
    result.appendText(kEllipsis, ellipsis);
    return result;
}

} // namespace hs
