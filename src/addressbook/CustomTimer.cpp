/*
 * Builds a bar with two buttons above a two-wheel picker and converts between wheel positions and
 * time texts. Row numbers are the values themselves: row 7 of component 0 is hour 7, row 30 of
 * component 1 is minute 30. setCustomTime() turns the wheels and getCustomTime() reads them, with
 * no separate copy of the time. The buttons only notify the weakly held delegate, which reads the
 * time from the timer it is handed.
 */
#include "addressbook/CustomTimer.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <cstdio>

namespace hs {

using namespace platform;

namespace {

constexpr double kTimerBarHeight = 44;

std::shared_ptr<Button> timerButton(const std::string& title, const Rect& frame)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::rgb255(0x1E, 0x88, 0xE5), ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(17));
    return button;
}

} // namespace

CustomTimer::CustomTimer() : View(Rect(0, 0, kWidth, kHeight))
{
    setBackgroundColor(Color::white());
    layer().cornerRadius = 8;
    setClipsToBounds(true);

    cancel_ = timerButton("取消", Rect(0, 0, 70, kTimerBarHeight));
    cancel_->addTarget(this, &CustomTimer::cancelTimerBtn, ControlEvent::TouchUpInside);
    addSubview(cancel_);
    ok_ = timerButton("确定", Rect(kWidth - 70, 0, 70, kTimerBarHeight));
    ok_->addTarget(this, &CustomTimer::okTimerBtn, ControlEvent::TouchUpInside);
    addSubview(ok_);
    title_ = std::make_shared<Label>(Rect(70, 0, kWidth - 140, kTimerBarHeight));
    title_->setText("选择时间");
    title_->setTextAlignment(TextAlignment::Center);
    title_->setFont(Font::systemFont(16));
    addSubview(title_);
    auto line = std::make_shared<View>(Rect(0, kTimerBarHeight, kWidth, 1));
    line->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    addSubview(line);

    picker_
        = std::make_shared<PickerView>(Rect(0, kTimerBarHeight + 1, kWidth, kHeight - kTimerBarHeight - 1));
    // No shared_ptr owns this object while its constructor runs, so shared_from_this() could not
    // be used here; self_ supplies the pointers instead.
    picker_->setDataSource(self_.as<PickerViewDataSource>(this));
    picker_->setDelegate(self_.as<PickerViewDelegate>(this));
    picker_->setShowsSelectionIndicator(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &CustomTimer::wheelTapped);
    picker_->addTouchInterceptor(tap);
    addSubview(picker_);
    // This comes last because it turns the picker's wheels, which need the picker and its data
    // source in place. Without a text it selects the current time.
    setCustomTime(std::nullopt);
}

CustomTimer::~CustomTimer() = default;

std::optional<std::pair<int, int>> CustomTimer::parseTime(const std::string& text)
{
    // The colon must follow one or two characters and be followed by exactly two. "9:05" has its
    // colon at 1 and size 4 = 1 + 3, giving 9 and 5; "09:5" has it at 2 but size 4 instead of 5
    // and is refused.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != colon && (text[i] < '0' || text[i] > '9'))
            return std::nullopt;
    // At this point both parts are one or two digits, so std::stoi can neither throw nor overflow.
    // "24:00" gets this far and fails the range check.
    const int hour = std::stoi(text.substr(0, colon)), minute = std::stoi(text.substr(colon + 1));
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return std::pair(hour, minute);
}

void CustomTimer::setCustomTime(const std::optional<std::string>& text)
{
    auto time = text ? parseTime(*text) : std::nullopt;
    if (!time) {
        const auto now = Calendar::components(CalendarUnit::Hour | CalendarUnit::Minute, WallClock::now());
        time = std::pair(now.hour, now.minute);
    }
    picker_->selectRow(time->first, 0, true);
    picker_->selectRow(time->second, 1, true);
}

std::string CustomTimer::getCustomTime() const
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", picker_->selectedRowInComponent(0) % 24,
        picker_->selectedRowInComponent(1) % 60);
    return text;
}

std::string CustomTimer::titleForRow(PickerView&, int row, int)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02d", row % 100);
    return text;
}

void CustomTimer::wheelTapped(GestureRecognizer& tap)
{
    // The picker lays its wheels out side by side from x 10, rows centred.
    const Point at = tap.locationInView(picker_.get());
    // With the width of 280 a wheel is (280 - 20) / 2 = 130 wide, so a tap left of x 140 belongs
    // to the hours and the rest to the minutes.
    const double width = (picker_->bounds().width() - 20) / 2;
    const int component = at.x < 10 + width ? 0 : 1;
    const double middle = picker_->bounds().height() / 2;
    // The distance from the middle is rounded to whole rows: less than half a row off gives 0 and
    // leaves the wheel alone, 1.2 rows below gives 1, 1.2 rows above gives -1.
    const int steps = static_cast<int>(std::lround((at.y - middle) / PickerView::kDefaultRowHeight));
    if (steps != 0)
        picker_->userSelectRow(picker_->selectedRowInComponent(component) + steps, component);
}

void CustomTimer::okTimerBtn()
{
    // The timer passes itself along so that a delegate can read its time, tag and row.
    if (auto delegate = delegate_.lock())
        delegate->okTimerBtn(*this);
}

void CustomTimer::cancelTimerBtn()
{
    if (auto delegate = delegate_.lock())
        delegate->cancelTimerBtn(*this);
}

} // namespace hs
