#pragma once
// The date row of the timetable screens: "<" and ">" step one calendar day,
// the date itself opens a month calendar (a tap outside it closes it), and the
// weekday stands beside the date. The owner decides what a step or a chosen
// day does and then shows the date it settled on with setDate(). The static
// helpers are the timetable's date rules: the calendar year, days stepped by
// the calendar (not by 86,400 seconds), weekdays 1 Sunday ... 7 Saturday.
#include "platform/ui/MonthCalendarView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class PopupPresenter;
} // namespace platform

namespace hs {

class TimetableDateBar : public platform::View, public platform::MonthCalendarDelegate {
public:
    static constexpr double kHeight = 44;
    static constexpr const char* kOddWeekday = "奇怪了，今天星期几？";

    explicit TimetableDateBar(double width);
    ~TimetableDateBar() override;

    // `days` is -1 or 1.
    void setOnStep(std::function<void(int days)> onStep) { onStep_ = std::move(onStep); }
    void setOnChoose(std::function<void(double date)> onChoose) { onChoose_ = std::move(onChoose); }
    void setDate(double date);
    // After the calendar shows a month (also when it opens): the owner may mark days.
    void setOnMonthShown(std::function<void(platform::MonthCalendarView&, int month)> onMonthShown)
    {
        onMonthShown_ = std::move(onMonthShown);
    }

    void pre_date();
    void next_date();
    void onTapDate();
    const std::shared_ptr<platform::MonthCalendarView>& calendar() const { return calendar_; }
    bool showsCalendar() const;

    void calendarDateSelected(platform::MonthCalendarView&, double date) override;
    void calendarSwitchedToMonth(
        platform::MonthCalendarView& calendar, int month, double targetHeight, bool animated) override;

    // "yyyyMMdd", "yyyy-MM-dd", 1 Sunday ... 7 Saturday and its name ("星期日" ...).
    static std::string dateText(double date);
    static std::string headerText(double date);
    static int weekdayNumber(double date);
    static std::string weekdayName(int weekday);
    // The same time of day `days` calendar days away.
    static double step(double date, int days);
    // The date a move leads to from `shown`: 0 now, 1 the next day, 2 the day
    // before, anything else `shown` again.
    static double moved(double shown, int mode);

private:
    std::shared_ptr<platform::Button> previous_;
    std::shared_ptr<platform::Button> next_;
    std::shared_ptr<platform::Button> dateButton_;
    std::shared_ptr<platform::Label> weekLabel_;
    std::shared_ptr<platform::MonthCalendarView> calendar_;
    std::shared_ptr<platform::PopupPresenter> popup_;
    std::function<void(int)> onStep_;
    std::function<void(double)> onChoose_;
    std::function<void(platform::MonthCalendarView&, int)> onMonthShown_;
    platform::SelfDelegate self_;
};

} // namespace hs
