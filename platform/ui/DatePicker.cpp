/*
 * Keeps one date in seconds and formats it by mode, with separate paths for dates set in code,
 * which are stored as given, and dates the user picks, which are adjusted and announced.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) { }

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(WallClock::now())
{
    setBackgroundColor(Color::white());
}

// The maximum is applied last, so it wins if the two limits cross.
double DatePicker::clamp(double d) const
{
    if (minimum_ && d < *minimum_)
        d = *minimum_;
    if (maximum_ && d > *maximum_)
        d = *maximum_;
    return d;
}

void DatePicker::setDate(double d, bool)
{
    date_ = d;
    setNeedsDisplay();
}

void DatePicker::userSetDate(double d)
{
    if (mode_ != DatePickerMode::Date && minuteInterval_ > 1) {
        double step = minuteInterval_ * 60.0;
        // With 15 minutes the step is 900, so 1000 becomes 900. Clamping comes after, so a limit
        // off the step is still kept.
        d = std::round(d / step) * step;
    }
    date_ = clamp(d);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string DatePicker::displayText() const
{
    switch (mode_) {
    case DatePickerMode::Time:
        return DateFormat::format(date_, "HH:mm");
    case DatePickerMode::Date:
        return DateFormat::format(date_, "yyyy-MM-dd");
    case DatePickerMode::DateAndTime:
        return DateFormat::format(date_, "yyyy-MM-dd HH:mm");
    case DatePickerMode::CountDownTimer: {
        // Whole minutes only: 3900 seconds give 65, shown as "1:05".
        long m = static_cast<long>(countDown_ / 60);
        return std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60);
    }
    }
    return {};
}

} // namespace platform
