/*
 * Drives a picker with year, month and optional day columns from two lists and the currently
 * chosen texts. Configuring splits a date text, fills both lists and preselects rows; the picker
 * then calls back for row counts and titles, and a selection updates the chosen year or month.
 * Confirming or cancelling hides the sheet and posts the answer as a notification.
 */
#include "widgets/TSLocateView.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cctype>

namespace hs {

using namespace platform;

namespace {

// Empty text passes too; it is the length test in configDataWithTitle that turns it away.
bool locateAllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string locateTwoDigits(long long value)
{
    return (value <= 9 ? "0" : "") + std::to_string(value);
}

} // namespace

const std::shared_ptr<TSLocateView>& TSLocateView::getInstance()
{
    // Never destroyed: screens keep using it until the process ends.
    static const auto* shared = new std::shared_ptr<TSLocateView>(std::make_shared<TSLocateView>());
    return *shared;
}

TSLocateView::TSLocateView() = default;

TSLocateView::TSLocateView(const std::string& title, const std::string& date, std::weak_ptr<void> delegate)
{
    configDataWithTitle(title, date, std::move(delegate), "00");
}

TSLocateView::~TSLocateView() = default;

void TSLocateView::configDataWithTitle(const std::string& title, const std::string& date,
    std::weak_ptr<void> delegate, const std::string& showId)
{
    // A refused configuration returns before the lists, the chosen texts and the flags below are
    // touched, so they keep their earlier values.
    if (!beginConfiguration(title, std::move(delegate), showId))
        return;

    // Only "", six or eight digits can be split into year, month and day.
    const bool wellFormed = locateAllDigits(date) && (date.size() == 6 || date.size() == 8);
    const bool allRow = date.empty() || !wellFormed;
    isQuanBuItemSelected_ = false;
    std::string value = date;
    if (allRow) {
        // Today is written with eight digits, so the day column is switched on in this case as
        // well.
        value = DateFormat::format(WallClock::now(), "yyyyMMdd");
        isQuanBuItemSelected_ = true;
    }
    std::string yearText = value.substr(0, 4);
    std::string monthText;
    // Every configuration says whether the day column shows, so a month-only
    // date never gets a day from an earlier configuration of the shared sheet.
    if (value.size() < 7) {
        monthText = value.substr(4);
        isShowDay_ = false;
    } else {
        monthText = value.substr(4, 2);
        Day_ = value.substr(6);
        isShowDay_ = true;
    }
    // Day_ is assigned only for eight digits. After a six-digit date it may still hold an older
    // day, and d is read only while isShowDay_ is true.
    const long long y = textIntValue(yearText), m = textIntValue(monthText), d = textIntValue(Day_);
    const int currentYear = Calendar::components(CalendarUnit::Year, WallClock::now()).year;

    provinces_.clear();
    if (allRow || isShowAllBtn_)
        provinces_.push_back(kAllRow);
    for (int year = currentYear; year >= kFirstYear; --year)
        provinces_.push_back(std::to_string(year) + "年");
    cities_.clear();
    for (int month = 1; month <= 12; ++month)
        cities_.push_back(std::to_string(month) + "月");

    const int lead = provinces_.front() == kAllRow ? 1 : 0;
    // Years run downwards from the current one, so the row is the distance from it, plus one when
    // "全部" leads. With 2024 as the current year, that row present and y = 2021, the result is 3 +
    // 1 = 4.
    const int yearRow = isQuanBuItemSelected_ ? 0 : static_cast<int>(currentYear - y) + lead;
    // A month outside 1 to 12 is pulled to the nearer end: "00" selects the first row and "13" the
    // last.
    const int monthRow = static_cast<int>(std::clamp<long long>(m, 1, 12)) - 1;
    Year_ = yearRow >= 0 && yearRow < static_cast<int>(provinces_.size()) ? provinces_[yearRow]
                                                                          : provinces_.front();
    Month_ = cities_[monthRow];
    // Year_ and Month_ have to be set before this reload, because the day column's row count is
    // worked out from them.
    locatePicker()->reloadAllComponents();
    locatePicker()->selectRow(yearRow, 0, false);
    locatePicker()->selectRow(monthRow, 1, false);
    if (isShowDay_)
        locatePicker()->selectRow(static_cast<int>(d) - 1, 2, false);
}

int TSLocateView::numberOfComponentsInPickerView(PickerView&)
{
    return isShowDay_ ? 3 : 2;
}

int TSLocateView::numberOfRowsInComponent(PickerView&, int component)
{
    if (component == 0)
        return static_cast<int>(provinces_.size());
    // While "全部" is chosen, the month and day columns have no rows.
    if (isQuanBuItemSelected_)
        return 0;
    if (component == 1)
        return 12;
    const long long month = textIntValue(Month_);
    if (month > 11)
        return 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    if (month != 2)
        return 31;
    return isRungYear() ? 29 : 28;
}

// Works on the number at the front of the year text: 2024 passes as divisible by 4, 2100 fails as
// a century, 2000 passes as divisible by 400.
bool TSLocateView::isRungYear() const
{
    const long long year = textIntValue(Year_);
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

std::string TSLocateView::titleForRow(PickerView&, int row, int component)
{
    if (row < 0)
        return {};
    if (component == 0)
        return row < static_cast<int>(provinces_.size()) ? provinces_[row] : std::string();
    if (component == 1)
        return row < static_cast<int>(cities_.size()) ? cities_[row] : std::string();
    return std::to_string(row + 1) + "日";
}

void TSLocateView::didSelectRow(PickerView& picker, int row, int component)
{
    if (component == 0 && row >= 0 && row < static_cast<int>(provinces_.size()))
        Year_ = provinces_[row];
    else if (component == 1 && row >= 0 && row < static_cast<int>(cities_.size()))
        Month_ = cities_[row];
    // Moving to or from "全部" empties or refills the month column, and a new year or month can
    // change the number of days (February has 28 or 29), so the columns after the year are
    // reloaded.
    isQuanBuItemSelected_ = Year_ == kAllRow;
    picker.reloadComponent(1);
    if (isShowDay_ && picker.numberOfComponents() > 2)
        picker.reloadComponent(2);
}

void TSLocateView::cancel()
{
    hide();
    NotificationCenter::defaultCenter().post(kMonthChangedNotification, std::string());
}

void TSLocateView::locate()
{
    hide();
    std::string answer;
    if (Year_ == kAllRow) {
        answer = kAllRow;
    } else {
        // Drops the 年 or 月 suffix before joining. Day rows count from zero, so "2024年", "3月" and
        // day row 4 give "20240305".
        Year_ = withoutLastCharacter(Year_);
        Month_ = withoutLastCharacter(Month_);
        answer = Year_ + (Month_.size() == 1 ? "0" : "") + Month_;
        if (isShowDay_)
            answer += locateTwoDigits(locatePicker()->selectedRowInComponent(2) + 1);
    }
    NotificationCenter::defaultCenter().post(kMonthChangedNotification, answer);
}

} // namespace hs
