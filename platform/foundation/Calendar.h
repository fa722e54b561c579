#pragma once
// The device's current calendar (Gregorian, in DateFormat's time zone) on ICU:
// the components of an instant, the difference between two instants split into
// years ... seconds, and adding components to an instant. Times are seconds
// since 1970 (UTC).
#include <optional>

namespace platform {

namespace CalendarUnit {
enum : unsigned {
    Year = 1,
    Month = 2,
    Day = 4,
    Hour = 8,
    Minute = 16,
    Second = 32,
    Weekday = 64,
    All = Year | Month | Day | Hour | Minute | Second | Weekday,
};
}

// Fields not asked for stay 0. Month 1..12; weekday 1 (Sunday) .. 7 (Saturday).
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    // The local-time components of an instant.
    static DateComponents components(unsigned units, double secondsSince1970);
    // The difference from one instant to another, taken in the order year,
    // month, day, hour, minute, second: each unit asked for takes as many whole
    // units as fit, the next smaller one the rest. A later `from` gives negative
    // components. Fractions of a second are dropped.
    static DateComponents components(unsigned units, double from, double to);
    // The instant after adding the components (any sign) in calendar order;
    // nothing when the calendar cannot represent it.
    static std::optional<double> dateByAddingComponents(const DateComponents& c, double secondsSince1970);
};

} // namespace platform
