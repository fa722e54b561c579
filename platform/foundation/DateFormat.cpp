#include "platform/foundation/DateFormat.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex zoneMutex;
std::string zoneId; // "" = host zone

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(std::string_view pattern, std::string_view locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status))
        return nullptr;
    std::string id;
    {
        std::lock_guard lock(zoneMutex);
        id = zoneId;
    }
    icu::TimeZone* zone = id.empty() ? icu::TimeZone::detectHostTimeZone()
                                     : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id));
    formatter->adoptTimeZone(zone);
    formatter->setLenient(false);
    return formatter;
}

} // namespace

std::string DateFormat::format(double secondsSince1970, std::string_view pattern, std::string_view locale)
{
    if (!std::isfinite(secondsSince1970))
        return {};
    auto formatter = makeFormatter(pattern, locale);
    if (!formatter)
        return {};
    icu::UnicodeString out;
    formatter->format(static_cast<UDate>(std::floor(secondsSince1970 * 1000.0)), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<double> DateFormat::parse(std::string_view text, std::string_view pattern, std::string_view locale)
{
    auto formatter = makeFormatter(pattern, locale);
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    UDate date = formatter->parse(input, position);
    // The whole text must be the date, as a strict platform formatter expects.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date / 1000.0;
}

void DateFormat::setTimeZone(const std::string& olsonId)
{
    std::lock_guard lock(zoneMutex);
    zoneId = olsonId;
}

std::string DateFormat::timeZone()
{
    {
        std::lock_guard lock(zoneMutex);
        if (!zoneId.empty())
            return zoneId;
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

} // namespace platform
