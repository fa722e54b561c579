/*
 * Holds one shown month as year_ and month_ and derives the grid from it. Switching months goes
 * through showMonth(), which rebuilds cells_ and the matching cellViews_, resizes the view and
 * then tells the delegate. Choosing or marking days only restyles the existing views. The two
 * vectors share their indices, and each cell view holds its button first and its dot second, which
 * styling and layout rely on.
 */
#include "platform/ui/MonthCalendarView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
const Color kAccent(0.2, 0.55, 0.9);
const Color kMark(0.9, 0.25, 0.2);

CalendarDay fromChrono(const std::chrono::year_month_day& ymd)
{
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

std::chrono::sys_days toChrono(const CalendarDay& d)
{
    // The month must be 1 to 12. A day past the month's end would roll over into the next month.
    return std::chrono::year{d.year} / std::chrono::month{unsigned(d.month)}
    / std::chrono::day{unsigned(d.day)};
}
} // namespace

double CalendarDay::date() const
{
    char text[16];
    // Goes through text so that DateFormat decides the time zone. "2024-02-29" takes 11 bytes with
    // its terminator, which leaves room in the buffer. A date that doesn't parse gives 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return DateFormat::parse(text, "yyyy-MM-dd").value_or(0);
}

CalendarDay CalendarDay::fromDate(double secondsSince1970)
{
    CalendarDay d;
    // The fixed locale keeps the text in the plain form that sscanf reads back. Fields that can't
    // be read stay 0.
    const std::string text = DateFormat::format(secondsSince1970, "yyyy-MM-dd", "en_US_POSIX");
    std::sscanf(text.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day);
    return d;
}

int MonthCalendarView::daysInMonth(int year, int month)
{
    using namespace std::chrono;
    // The library's "last" follows leap years: 29 for February 2024, 28 for February 2023.
    return int(unsigned((std::chrono::year{year} / std::chrono::month{unsigned(month)} / last).day()));
}

int MonthCalendarView::weekdayOf(const CalendarDay& day)
{
    // c_encoding() counts from 0 for Sunday, hence the added 1.
    return int(std::chrono::weekday(toChrono(day)).c_encoding()) + 1;
}

MonthCalendarView::MonthCalendarView()
    : View(Rect(0, 0, kWidth, kHeaderHeight + kWeekdayHeight + 5 * kRowHeight)),
      title_(std::make_shared<Label>()),
      previous_(std::make_shared<Button>()),
      next_(std::make_shared<Button>())
{
    setBackgroundColor(Color::white());
    title_->setFont(Font::boldSystemFont(17));
    title_->setTextAlignment(TextAlignment::Center);
    title_->setTextColor(Color(0.2, 0.2, 0.22));
    addSubview(title_);
    previous_->setTitle("‹");
    next_->setTitle("›");
    // Pointers, because an initializer list of the shared_ptrs themselves would copy them.
    for (auto* arrow : {&previous_, &next_}) {
        (*arrow)->setTitleColor(kAccent);
        (*arrow)->titleLabel()->setFont(Font::boldSystemFont(26));
        addSubview(*arrow);
    }
    previous_->setAccessibilityIdentifier("calendar.previous");
    next_->setAccessibilityIdentifier("calendar.next");
    previous_->addAction(ControlEvent::TouchUpInside, [this](Control&) { showPreviousMonth(); });
    next_->addAction(ControlEvent::TouchUpInside, [this](Control&) { showNextMonth(); });
    static const char* const names[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (const char* name : names) {
        auto label = std::make_shared<Label>();
        label->setText(name);
        label->setFont(Font::systemFont(12));
        label->setTextColor(Color(0.45, 0.45, 0.48));
        label->setTextAlignment(TextAlignment::Center);
        weekdays_.push_back(label);
        addSubview(label);
    }
    // Last, because rebuilding writes to the title created above. No delegate can be set yet, so
    // this first switch goes unreported.
    reset();
}

MonthCalendarView::~MonthCalendarView() = default;

std::string MonthCalendarView::monthTitle() const
{
    return std::to_string(year_) + "年" + std::to_string(month_) + "月";
}

// The chosen day is kept; only the month and the marks change.
void MonthCalendarView::reset()
{
    const CalendarDay today = CalendarDay::fromDate(WallClock::now());
    marked_.clear();
    showMonth(today.year, today.month);
}

void MonthCalendarView::showMonth(int year, int month, bool animated)
{
    // An invalid month leaves the calendar as it is and the delegate isn't told.
    if (month < 1 || month > 12)
        return;
    year_ = year;
    month_ = month;
    // Marks are bare day numbers, so they would show up on the same days of the new month. The
    // chosen day is a full date and can stay, reappearing when its month is shown again.
    marked_.clear();
    rebuild();
    // Told after rebuild() because calendarHeight() counts the new cells. The animated flag is
    // only passed on; the calendar itself changes at once.
    if (auto d = delegate_.lock())
        d->calendarSwitchedToMonth(*this, month_, calendarHeight(), animated);
}

void MonthCalendarView::showNextMonth()
{
    // December wraps: 12/2024 is followed by 1/2025.
    showMonth(month_ == 12 ? year_ + 1 : year_, month_ == 12 ? 1 : month_ + 1, true);
}

void MonthCalendarView::showPreviousMonth()
{
    showMonth(month_ == 1 ? year_ - 1 : year_, month_ == 1 ? 12 : month_ - 1, true);
}

// Adds to the marks already there; duplicates merge in the set. Showing a month is what clears
// them.
void MonthCalendarView::markDates(const std::vector<int>& days)
{
    const int count = daysInMonth(year_, month_);
    for (int day : days)
        if (day >= 1 && day <= count)
            marked_.insert(day);
    restyle();
}

bool MonthCalendarView::selectDay(int day)
{
    if (day < 1 || day > daysInMonth(year_, month_))
        return false;
    dayTapped(day);
    return true;
}

double MonthCalendarView::calendarHeight() const
{
    return kHeaderHeight + kWeekdayHeight + numberOfWeeks() * kRowHeight;
}

void MonthCalendarView::dayTapped(int day)
{
    // Stored before the delegate is called, so that selectedDay() already gives the new day there.
    // Choosing the same day again is reported again.
    selected_ = CalendarDay{year_, month_, day};
    restyle();
    if (auto d = delegate_.lock())
        d->calendarDateSelected(*this, selected_->date());
}

void MonthCalendarView::rebuild()
{
    using namespace std::chrono;
    cells_.clear();
    const CalendarDay first{year_, month_, 1};
    // Steps back to the Sunday on or before the 1st. February 2024 starts on a Thursday (weekday
    // 5), so the grid starts 4 days earlier, on 28 January.
    const sys_days start = toChrono(first) - days(weekdayOf(first) - 1);
    const int count = daysInMonth(year_, month_);
    // Leading days plus the month's days, rounded up to whole weeks. For February 2024 that is (4
    // + 29 + 6) / 7 = 5 weeks, or 35 cells, ending on 2 March. The result ranges from 4 to 6.
    const int weeks = (weekdayOf(first) - 1 + count + 6) / 7;
    for (int i = 0; i < weeks * 7; ++i) {
        const CalendarDay d = fromChrono(year_month_day(start + days(i)));
        // Comparing the month alone is enough, since a grid of at most 42 days can't contain the
        // same month of two years.
        cells_.push_back({d, d.month == month_});
    }

    for (auto& v : cellViews_)
        v->removeFromSuperview();
    cellViews_.clear();
    for (const Cell& cell : cells_) {
        auto holder = std::make_shared<View>();
        auto button = std::make_shared<Button>(Rect(0, 0, 34, 34));
        button->setTitle(std::to_string(cell.day.day));
        button->titleLabel()->setFont(Font::systemFont(16));
        button->layer().cornerRadius = 17;
        button->setClipsToBounds(true);
        // Days of the neighbouring months are disabled and get no action, because dayTapped()
        // would read their number as a day of the shown month.
        button->setEnabled(cell.inMonth);
        if (cell.inMonth) {
            const int day = cell.day.day;
            button->addAction(ControlEvent::TouchUpInside, [this, day](Control&) { dayTapped(day); });
        }
        // The button must be added before the dot: restyle() and layoutSubviews() find them as
        // subviews 0 and 1.
        holder->addSubview(button);
        auto dot = std::make_shared<View>(Rect(0, 0, 5, 5));
        dot->layer().cornerRadius = 2.5;
        dot->setUserInteractionEnabled(false);
        holder->addSubview(dot);
        cellViews_.push_back(holder);
        addSubview(holder);
    }
    restyle();
    title_->setText(monthTitle());
    Rect f = frame();
    // Only the height follows the number of weeks, for example 44 + 20 + 5 * 44 = 284; position
    // and width stay as the owner set them.
    f.size.height = calendarHeight();
    setFrame(f);
    setNeedsLayout();
}

// Today, the chosen day and the marks, on the cells of the shown month. The
// views stay: a day's button may be the one whose tap is being handled.
void MonthCalendarView::restyle()
{
    const CalendarDay today = CalendarDay::fromDate(WallClock::now());
    for (size_t i = 0; i < cells_.size() && i < cellViews_.size(); ++i) {
        const Cell& cell = cells_[i];
        auto* button = static_cast<Button*>(cellViews_[i]->subviews()[0].get());
        View& dot = *cellViews_[i]->subviews()[1];
        // Compared as a full date and not limited to the shown month, so a chosen day also appears
        // filled where it sits among a neighbouring month's greyed days.
        const bool chosen = selected_ && *selected_ == cell.day;
        const bool isToday = cell.inMonth && cell.day == today;
        Color text = cell.inMonth ? Color(0.15, 0.15, 0.17) : Color(0.75, 0.75, 0.78);
        button->setBackgroundColor(chosen ? kAccent : Color::clear());
        // Being chosen wins over being today: the ring gives way to the fill and the text turns
        // white. Both branches write each property, so nothing is left over from the previous
        // state.
        button->layer().borderWidth = isToday && !chosen ? 1.5 : 0;
        button->layer().borderColor = kAccent;
        if (chosen)
            text = Color::white();
        else if (isToday)
            text = kAccent;
        button->setTitleColor(text);
        dot.setHidden(!(cell.inMonth && marked_.count(cell.day.day)));
        dot.setBackgroundColor(chosen ? Color::white() : kMark);
    }
}

void MonthCalendarView::layoutSubviews()
{
    const double w = bounds().width();
    const double column = w / 7;
    title_->setFrame(Rect(50, 0, w - 100, kHeaderHeight));
    previous_->setFrame(Rect(4, 0, 44, kHeaderHeight));
    next_->setFrame(Rect(w - 48, 0, 44, kHeaderHeight));
    for (size_t i = 0; i < weekdays_.size(); ++i)
        weekdays_[i]->setFrame(
            Rect(std::round(i * column), kHeaderHeight, std::round(column), kWeekdayHeight));
    for (size_t i = 0; i < cellViews_.size(); ++i) {
        // Each position is rounded from the exact product, so errors don't add up. At a width of
        // 320 a column is 45.71 and the cells start at 0, 46, 91, 137, 183, 229 and 274; adding up
        // rounded widths of 46 would put the last one at 276.
        const double x = std::round((i % 7) * column);
        const double y = kHeaderHeight + kWeekdayHeight + (i / 7) * kRowHeight;
        auto& holder = cellViews_[i];
        holder->setFrame(Rect(x, y, std::round(column), kRowHeight));
        const auto& subs = holder->subviews();
        // In a 44-point row the 34-point button is centred at 20 and covers 3 to 37; the dot is
        // centred at 39, at its lower edge.
        subs[0]->setCenter(Point{column / 2, kRowHeight / 2 - 2});
        subs[1]->setCenter(Point{column / 2, kRowHeight - 5});
    }
}

} // namespace platform
