#pragma once
// Conversions between the servers' millisecond time stamps, date texts and dates
// (seconds since 1970, UTC). Patterns use the calendar year and the 24-hour clock.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace hs {

class TimeHelper {
public:
    // The date `stamp` milliseconds after 1970 (a number or a numeric text); fractions kept.
    static double convertTimestampToNSDate(const platform::Json& stamp);
    // That date as "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static std::string convertTimestampToString(const platform::Json& stamp);
    // Whole seconds since 1970 (fraction dropped) followed by "000".
    static std::string convertDateToTimestamp(double date);
    // "yyyy-MM-dd HH:mm:ss" read as UTC; nothing when the text does not fit.
    static std::optional<double> convertTimeStrToNSDate(std::string_view text);
    // Now, moved forward by the device time zone's offset from UTC.
    static double getCurrentDate();
    // The date part (before the first blank) of a date-and-time text; nothing for
    // null or an empty text.
    static std::optional<std::string> convertDateStrToDate(const platform::Json& text);
    // "MM月dd日 HH:mm" of a "year-month-day hour:minute:second" text, the parts as
    // written; nothing for null, an empty text or a text without those parts.
    static std::optional<std::string> convertDateStrToShotDateStr(const platform::Json& text);
};

} // namespace hs
