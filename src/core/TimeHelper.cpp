/*
 * Converts between millisecond stamps, date texts and seconds since 1970. Stamps and reply texts
 * come in as JSON values; texts that are null or empty give nothing. The two functions that
 * shorten a date text only cut it at its separators and never turn it into a date, so no time zone
 * touches them.
 */
#include "core/TimeHelper.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace hs {

using platform::DateFormat;
using platform::Json;

namespace {

constexpr const char* kDateTimePattern = "yyyy-MM-dd HH:mm:ss";

// Keeps empty parts, so n separators give n + 1 parts: "a--b" cut at '-' gives "a", "" and "b",
// and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The text of a reply value, or nothing for null, absent and empty values.
std::optional<std::string> presentText(const Json& value)
{
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    std::string text = platform::jsonText(value);
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

double TimeHelper::convertTimestampToNSDate(const Json& stamp)
{
    return platform::jsonDouble(stamp) / 1000.0;
}

std::string TimeHelper::convertTimestampToString(const Json& stamp)
{
    return DateFormat::format(convertTimestampToNSDate(stamp), kDateTimePattern);
}

std::string TimeHelper::convertDateToTimestamp(double date)
{
    // Casting infinity or NaN to an integer is undefined, so these give the text for 0.
    if (!std::isfinite(date))
        return "0000";
    // 12.9 gives "12000". The milliseconds are always zeros, so a stamp converted to a date and
    // back loses its fraction.
    return std::to_string(static_cast<long long>(std::trunc(date))) + "000";
}

std::optional<double> TimeHelper::convertTimeStrToNSDate(std::string_view text)
{
    // An explicit zero offset reads the text as UTC whatever the device's zone.
    std::string withZone(text);
    // The offset matches the " xx" added to the pattern below; both must change together.
    withZone += " +0000";
    return DateFormat::parse(withZone, std::string(kDateTimePattern) + " xx");
}

// The result is a shifted number, not the true instant: formatted as UTC, it shows the device's
// local time.
double TimeHelper::getCurrentDate()
{
    double now = platform::WallClock::now();
    // "xx" gives the zone's offset at that instant, as "+0800" or "-0330".
    std::string offset = DateFormat::format(now, "xx", "en_US_POSIX");
    int hours = 0, minutes = 0;
    char sign = '+';
    // "-0330" reads as '-', 3 and 30, which moves the time by -(10800 + 1800) = -12600 seconds. An
    // offset in another form leaves it unshifted.
    if (offset.size() == 5 && std::sscanf(offset.c_str(), "%c%2d%2d", &sign, &hours, &minutes) == 3)
        now += (sign == '-' ? -1 : 1) * (hours * 3600.0 + minutes * 60.0);
    return now;
}

std::optional<std::string> TimeHelper::convertDateStrToDate(const Json& text)
{
    auto value = presentText(text);
    if (!value)
        return std::nullopt;
    // Without a blank, find gives npos and the whole text is returned.
    return value->substr(0, value->find(' '));
}

std::optional<std::string> TimeHelper::convertDateStrToShotDateStr(const Json& text)
{
    auto value = presentText(text);
    if (!value)
        return std::nullopt;
    auto halves = split(*value, ' ');
    if (halves.size() < 2)
        return std::nullopt;
    auto date = split(halves[0], '-');
    auto time = split(halves[1], ':');
    // Only the number of parts is checked, and the seconds may be missing.
    if (date.size() < 3 || time.size() < 2)
        return std::nullopt;
    // "2024-05-06 07:08:09" gives "05月06日 07:08"; the year is dropped.
    return date[1] + "月" + date[2] + "日 " + time[0] + ":" + time[1];
}

} // namespace hs
