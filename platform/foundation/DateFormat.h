#pragma once
// Local-time date formatting and parsing with Unicode (ICU) patterns such as
// "yyyy-MM-dd HH:mm:ss" or "MM月dd日 EEEE". Times are seconds since 1970 (UTC).
// The time zone is the host's unless set (tests set a fixed one); the locale is the
// phone's, Chinese, unless a call names another.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DateFormat {
public:
    static std::string format(
        double secondsSince1970, std::string_view pattern, std::string_view locale = "zh_CN");
    // The instant the text names in the pattern, or nothing when it does not fit the pattern.
    static std::optional<double> parse(
        std::string_view text, std::string_view pattern, std::string_view locale = "zh_CN");

    // Olson id ("Asia/Shanghai"); "" goes back to the host's zone.
    static void setTimeZone(const std::string& olsonId);
    static std::string timeZone();
    // The id setTimeZone last set, "" while the host's zone is used.
    static std::string timeZoneSet();
};

} // namespace platform
