/*
 * Reads the media type and charset out of a reply's Content-Type header and turns body bytes into
 * UTF-8 text. Decoding with no charset given takes it from the header, and a missing one means
 * UTF-8. Text that does not decode in full yields no value, which is distinct from an empty
 * string.
 */
#include "platform/net/HttpResponse.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace platform {

namespace {

std::string trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    // The cast matters: isspace is undefined for the negative values a plain char can hold.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isUtf8Name(const std::string& charset)
{
    const std::string name = lower(charset);
    return name.empty() || name == "utf-8" || name == "utf8";
}

bool validUtf8(std::string_view bytes)
{
    // With no destination buffer ICU only measures, so valid text normally ends in the overflow
    // status, while malformed bytes give a different error.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)
        || (bytes.empty() && status == U_STRING_NOT_TERMINATED_WARNING);
}

} // namespace

std::string HttpResponse::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

std::string HttpResponse::mimeType() const
{
    const std::string contentType = header("Content-Type");
    // Without a semicolon, find gives npos and substr keeps the whole value. "Text/HTML;
    // charset=x" becomes "text/html".
    const std::string type = lower(trim(std::string_view(contentType).substr(0, contentType.find(';'))));
    return type.empty() ? "application/octet-stream" : type;
}

std::string HttpResponse::textEncodingName() const
{
    const std::string contentType = header("Content-Type");
    size_t position = contentType.find(';');
    // Each pass takes the text between one semicolon and the next. For `text/html;
    // charset="utf-8"` the parameter is `charset="utf-8"`, and the result is utf-8 without its
    // quotes.
    while (position != std::string::npos) {
        const size_t next = contentType.find(';', position + 1);
        const std::string parameter = trim(
            std::string_view(contentType)
                .substr(position + 1, next == std::string::npos ? std::string::npos : next - position - 1));
        const size_t equals = parameter.find('=');
        if (equals != std::string::npos && lower(trim(parameter.substr(0, equals))) == "charset") {
            std::string value = trim(parameter.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        position = next;
    }
    return {};
}

std::optional<std::string> HttpResponse::decodeText(std::string_view body) const
{
    return decodeText(body, textEncodingName());
}

std::optional<std::string> HttpResponse::decodeText(std::string_view body, const std::string& charset)
{
    if (isUtf8Name(charset)) {
        if (!validUtf8(body))
            return std::nullopt;
        return std::string(body);
    }
    // Comes before the converter is opened, so an empty body gives empty text even when the
    // charset is unknown.
    if (body.empty())
        return std::string();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Undecodable bytes fail the whole text rather than turning into substitutes.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string units(body.size() * 2 + 4, u'\0');
    const int32_t unitCount = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
        body.data(), static_cast<int32_t>(body.size()), &status);
    // Closed before the status is checked, so that the failure return does not leak the converter.
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::nullopt;
    // One UTF-16 unit needs at most 3 UTF-8 bytes (a surrogate pair takes 4 for two), so 10 units
    // get 34 bytes; the text is then cut to the bytes written.
    std::string text(static_cast<size_t>(unitCount) * 3 + 4, '\0');
    int32_t byteCount = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), static_cast<int32_t>(text.size()), &byteCount, units.data(), unitCount, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<size_t>(byteCount));
    return text;
}

} // namespace platform
