#include "platform/foundation/DateFormat.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex zoneMutex;
std::string zoneId; // "" = host zone
unsigned zoneGeneration = 0; // cached formatters made before a zone change are dropped

icu::UnicodeString toIcuText(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Formatters are costly to build and not thread-safe: each thread keeps its own.
icu::SimpleDateFormat* formatterFor(std::string_view pattern, std::string_view locale)
{
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
    thread_local unsigned cachedGeneration = 0;
    std::string id;
    unsigned generation;
    {
        std::lock_guard lock(zoneMutex);
        id = zoneId;
        generation = zoneGeneration;
    }
    if (generation != cachedGeneration) {
        cache.clear();
        cachedGeneration = generation;
    }
    std::string key = std::string(locale) + '\n' + std::string(pattern);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second.get();
    if (cache.size() > 64)
        cache.clear();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        toIcuText(pattern), icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status))
        return nullptr;
    icu::TimeZone* zone = nullptr;
    {
        // Detecting the host's zone resets the C library's zone (tzset) under a
        // lock of the C library's own, which the thread sanitizer cannot see:
        // threads building their formatters take turns here.
        std::lock_guard lock(zoneMutex);
        zone = id.empty() ? icu::TimeZone::detectHostTimeZone()
                          : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id));
    }
    formatter->adoptTimeZone(zone);
    formatter->setLenient(false);
    return cache.emplace(std::move(key), std::move(formatter)).first->second.get();
}

} // namespace

std::string DateFormat::format(double secondsSince1970, std::string_view pattern, std::string_view locale)
{
    if (!std::isfinite(secondsSince1970))
        return {};
    auto* formatter = formatterFor(pattern, locale);
    if (!formatter)
        return {};
    icu::UnicodeString out;
    formatter->format(static_cast<UDate>(std::floor(secondsSince1970 * 1000.0)), out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<double> DateFormat::parse(
    std::string_view text, std::string_view pattern, std::string_view locale)
{
    auto* formatter = formatterFor(pattern, locale);
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString input = toIcuText(text);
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
    ++zoneGeneration;
}

std::string DateFormat::timeZoneSet()
{
    std::lock_guard lock(zoneMutex);
    return zoneId;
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
