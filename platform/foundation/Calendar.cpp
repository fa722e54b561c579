/*
 * Does calendar arithmetic by setting an ICU Gregorian calendar to an instant and then reading,
 * comparing or moving its fields. Each call makes its own calendar, so calls share none. One table
 * ties the unit bits to ICU fields and result members, and its order sets the order of the
 * arithmetic. A failure in ICU gives all-zero components, or no value when adding.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/DateFormat.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace platform {

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(double seconds)
{
    std::string id = DateFormat::timeZone();
    icu::TimeZone* zone = id.empty() ? icu::TimeZone::detectHostTimeZone()
                                     : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id));
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, so it is not deleted here.
    auto cal = std::make_unique<icu::GregorianCalendar>(zone, status);
    if (U_FAILURE(status))
        return nullptr;
    // ICU counts in milliseconds. Rounding down also holds before 1970: -0.5 becomes -1000 ms.
    cal->setTime(std::floor(seconds) * 1000.0, status);
    return U_SUCCESS(status) ? std::move(cal) : nullptr;
}

struct Field {
    unsigned unit;
    UCalendarDateFields field;
    int DateComponents::*member;
};

// Runs from the largest unit to the smallest, which differences and additions rely on. Weekday is
// left out because it can only be read.
constexpr Field kFields[] = {
    {CalendarUnit::Year, UCAL_YEAR, &DateComponents::year},
    {CalendarUnit::Month, UCAL_MONTH, &DateComponents::month},
    {CalendarUnit::Day, UCAL_DATE, &DateComponents::day},
    {CalendarUnit::Hour, UCAL_HOUR_OF_DAY, &DateComponents::hour},
    {CalendarUnit::Minute, UCAL_MINUTE, &DateComponents::minute},
    {CalendarUnit::Second, UCAL_SECOND, &DateComponents::second},
};

} // namespace

DateComponents Calendar::components(unsigned units, double seconds)
{
    DateComponents out;
    auto cal = makeCalendar(seconds);
    if (!cal)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts months from 0, so January is raised to 1.
    for (const Field& f : kFields)
        if (units & f.unit)
            out.*f.member = cal->get(f.field, status) + (f.field == UCAL_MONTH ? 1 : 0);
    if (units & CalendarUnit::Weekday)
        out.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? out : DateComponents{};
}

DateComponents Calendar::components(unsigned units, double from, double to)
{
    DateComponents out;
    auto cal = makeCalendar(from);
    if (!cal)
        return out;
    // ICU walks the calendar forward (or back) unit by unit, so a month counts
    // as the month it is and leap days fall where they are.
    UErrorCode status = U_ZERO_ERROR;
    double target = std::floor(to) * 1000.0;
    // Each call also moves the calendar on by what it counted, leaving the rest to smaller units.
    // January 15 to March 20 gives 2 months and 5 days; with days alone asked for, 64 in a common
    // year.
    for (const Field& f : kFields)
        if (units & f.unit)
            out.*f.member = cal->fieldDifference(target, f.field, status);
    return U_SUCCESS(status) ? out : DateComponents{};
}

std::optional<double> Calendar::dateByAddingComponents(const DateComponents& c, double seconds)
{
    auto cal = makeCalendar(seconds);
    if (!cal)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Order matters: January 30 plus one month and one day goes to February 28, then March 1 in a
    // common year. Adding the day first would end on February 28.
    for (const Field& f : kFields)
        if (c.*f.member != 0)
            cal->add(f.field, c.*f.member, status);
    double ms = cal->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Puts back the fraction that makeCalendar() dropped, so adding nothing to 10.25 gives 10.25.
    return ms / 1000.0 + (seconds - std::floor(seconds));
}

} // namespace platform
