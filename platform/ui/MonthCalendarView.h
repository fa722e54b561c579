#pragma once
// A month calendar: the month's name between a previous and a next arrow, the
// weekday initials (Sunday first), and a grid of weeks whose cells show the
// days of the month and, greyed, the days of the neighbouring months that
// fill its first and last weeks. Today is ringed, the chosen day filled, and
// marked days carry a dot. A tap on a day of the month chooses it; the arrows
// switch months. Dates are the host calendar's (local time zone of DateFormat).
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Button;
class Label;
class MonthCalendarView;

struct CalendarDay {
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
    bool operator==(const CalendarDay&) const = default;
    auto operator<=>(const CalendarDay&) const = default;
    // Local midnight of the day, in seconds since 1970.
    double date() const;
    static CalendarDay fromDate(double secondsSince1970);
};

class MonthCalendarDelegate {
public:
    virtual ~MonthCalendarDelegate() = default;
    // After the calendar shows another month (also after reset()).
    virtual void calendarSwitchedToMonth(
        MonthCalendarView&, int /*month*/, double /*targetHeight*/, bool /*animated*/)
    {
    }
    virtual void calendarDateSelected(MonthCalendarView&, double /*date*/) { }
};

class MonthCalendarView : public View {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kWeekdayHeight = 20;
    static constexpr double kRowHeight = 44;

    struct Cell {
        CalendarDay day;
        bool inMonth = false;
    };

    MonthCalendarView();
    ~MonthCalendarView() override;

    void setDelegate(std::weak_ptr<MonthCalendarDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the month of today (WallClock) and forgets the marks.
    void reset();
    void showMonth(int year, int month, bool animated = false);
    void showNextMonth();
    void showPreviousMonth();
    int currentYear() const { return year_; }
    int currentMonth() const { return month_; }
    // "2024年2月"
    std::string monthTitle() const;

    // Days of the shown month to mark with a dot (out-of-range days are ignored).
    void markDates(const std::vector<int>& days);
    const std::set<int>& markedDays() const { return marked_; }
    const CalendarDay* selectedDay() const { return selected_ ? &*selected_ : nullptr; }
    // Chooses the day of the shown month as a tap does (the delegate hears it).
    bool selectDay(int day);

    // The grid, week after week, seven cells a week, Sunday first.
    const std::vector<Cell>& cells() const { return cells_; }
    int numberOfWeeks() const { return static_cast<int>(cells_.size() / 7); }
    // Header, weekday row and the weeks of the shown month.
    double calendarHeight() const;

    static int daysInMonth(int year, int month);
    // 1 Sunday … 7 Saturday.
    static int weekdayOf(const CalendarDay& day);

    void layoutSubviews() override;
    std::string displayText() const override { return monthTitle(); }

private:
    void rebuild();
    void restyle();
    void dayTapped(int day);

    std::weak_ptr<MonthCalendarDelegate> delegate_;
    int year_ = 1970;
    int month_ = 1;
    std::set<int> marked_;
    std::optional<CalendarDay> selected_;
    std::vector<Cell> cells_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Button> previous_;
    std::shared_ptr<Button> next_;
    std::vector<std::shared_ptr<Label>> weekdays_;
    std::vector<View::Ptr> cellViews_;
};

} // namespace platform
