/*
 * Shows a date with its weekday and turns taps into requests to the owner. The bar doesn't move
 * the date by itself: arrows call onStep_ with -1 or 1, a calendar pick calls onChoose_, and the
 * owner answers with setDate. The static helpers hold the date arithmetic and texts, which the
 * timetable screen uses as well.
 */
#include "addressbook/TimetableDateBar.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Button> dateBarArrow(
    const std::string& title, const Rect& frame, const std::string& identifier)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::rgb255(0x1E, 0x88, 0xE5), ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(22));
    button->setAccessibilityIdentifier(identifier);
    return button;
}

} // namespace

TimetableDateBar::TimetableDateBar(double width) : View(Rect(0, 0, width, kHeight))
{
    setBackgroundColor(Color::white());
    previous_ = dateBarArrow("<", Rect(0, 0, 50, kHeight), "previous-day");
    previous_->addTarget(this, &TimetableDateBar::pre_date, ControlEvent::TouchUpInside);
    addSubview(previous_);
    next_ = dateBarArrow(">", Rect(width - 50, 0, 50, kHeight), "next-day");
    next_->addTarget(this, &TimetableDateBar::next_date, ControlEvent::TouchUpInside);
    addSubview(next_);
    dateButton_ = std::make_shared<Button>(Rect(60, 4, 120, kHeight - 8), ButtonType::Custom);
    dateButton_->setTitleColor(Color::black(), ControlState::Normal);
    dateButton_->titleLabel()->setFont(Font::boldSystemFont(18));
    dateButton_->setAccessibilityIdentifier("timetable-date");
    dateButton_->addTarget(this, &TimetableDateBar::onTapDate, ControlEvent::TouchUpInside);
    addSubview(dateButton_);
    // At a width of 320 the label runs from 185 to 265 and stops 5 short of the next arrow at 270.
    weekLabel_ = std::make_shared<Label>(Rect(185, 0, width - 240, kHeight));
    weekLabel_->setFont(Font::systemFont(16));
    weekLabel_->setTextColor(Color::darkGray());
    addSubview(weekLabel_);
    auto line = std::make_shared<View>(Rect(0, kHeight - 1, width, 1));
    line->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    addSubview(line);
}

// The popup isn't a subview of the bar, so it wouldn't go away along with it.
TimetableDateBar::~TimetableDateBar()
{
    if (popup_)
        popup_->dismiss(false);
}

void TimetableDateBar::setDate(double date)
{
    dateButton_->setTitle(headerText(date), ControlState::Normal);
    weekLabel_->setText(weekdayName(weekdayNumber(date)));
}

void TimetableDateBar::pre_date()
{
    if (onStep_)
        onStep_(-1);
}

void TimetableDateBar::next_date()
{
    if (onStep_)
        onStep_(1);
}

bool TimetableDateBar::showsCalendar() const
{
    return popup_ && popup_->isShown();
}

void TimetableDateBar::onTapDate()
{
    // A second tap while the calendar is up must not stack another popup. The calendar view is
    // kept between openings, while the presenter is made anew.
    if (showsCalendar())
        return;
    if (!calendar_) {
        calendar_ = std::make_shared<MonthCalendarView>();
        calendar_->setDelegate(self_.as<MonthCalendarDelegate>(this));
    }
    // The reset goes first, so that the frame takes the height the calendar has after it.
    calendar_->reset();
    calendar_->setFrame(Rect(0, 0, MonthCalendarView::kWidth, calendar_->calendarHeight()));
    popup_ = std::make_shared<PopupPresenter>(calendar_);
    popup_->setDismissesOnTapOutside(true);
    popup_->showIn(nullptr, true);
}

void TimetableDateBar::calendarDateSelected(MonthCalendarView&, double date)
{
    // The popup is told to close before the owner hears of the date, so the owner's own indicator
    // or alert comes after it.
    if (popup_)
        popup_->dismiss(true);
    if (onChoose_)
        onChoose_(date);
}

void TimetableDateBar::calendarSwitchedToMonth(MonthCalendarView& calendar, int month, double, bool)
{
    if (onMonthShown_)
        onMonthShown_(calendar, month);
}

std::string TimetableDateBar::dateText(double date)
{
    // The fixed locale keeps the digits and the form the same whatever the user's region is, which
    // matters because this text is sent to the service.
    return DateFormat::format(date, "yyyyMMdd", "en_US_POSIX");
}

std::string TimetableDateBar::headerText(double date)
{
    return DateFormat::format(date, "yyyy-MM-dd", "en_US_POSIX");
}

int TimetableDateBar::weekdayNumber(double date)
{
    return Calendar::components(CalendarUnit::Weekday, date).weekday;
}

std::string TimetableDateBar::weekdayName(int weekday)
{
    static const char* const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // Weekdays count from 1 for Sunday, so 4 gives names[3], "星期三". A number outside 1 to 7 gets
    // kOddWeekday instead of reading past the array.
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : kOddWeekday;
}

double TimetableDateBar::step(double date, int days)
{
    DateComponents change;
    change.day = days;
    // Calendar days rather than seconds keep the clock time across a daylight saving change, when
    // a day lasts 23 or 25 hours. Only if the calendar gives no date does it count 86400 seconds a
    // day.
    return Calendar::dateByAddingComponents(change, date).value_or(date + 86400.0 * days);
}

// Today is the current moment and ignores the shown date; the steps start from the shown one, so
// mode 1 on January 31 gives February 1.
double TimetableDateBar::moved(double shown, int mode)
{
    if (mode == 0)
        return WallClock::now();
    if (mode == 1)
        return step(shown, 1);
    if (mode == 2)
        return step(shown, -1);
    return shown;
}

} // namespace hs
