#pragma once
// Picks a date, a time or both (seconds since 1970). Setting the date in code
// sends nothing; the user's choice (userSetDate, the driver's way) is kept
// within the minimum and maximum, rounded to the minute interval in the time
// modes, and sends value-changed.
#include "platform/ui/Control.h"

#include <optional>
#include <string>

namespace platform {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
public:
    DatePicker();
    explicit DatePicker(const Rect& frame);

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode)
    {
        mode_ = mode;
        setNeedsDisplay();
    }
    double date() const { return date_; }
    void setDate(double secondsSince1970, bool animated = false);
    const std::optional<double>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<double> d) { minimum_ = d; }
    const std::optional<double>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<double> d) { maximum_ = d; }
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes) { minuteInterval_ = minutes < 1 ? 1 : minutes; }
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds) { countDown_ = seconds; }

    void userSetDate(double secondsSince1970);
    // What the wheels show, in the app's time zone: "yyyy-MM-dd", "HH:mm" or both.
    std::string displayText() const override;

private:
    double clamp(double d) const;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_ = 0;
    std::optional<double> minimum_;
    std::optional<double> maximum_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
};

} // namespace platform
