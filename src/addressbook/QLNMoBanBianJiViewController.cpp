/*
 * Edits one weekday's periods on top of the shared timetable editor. Stepping the date, choosing
 * one and switching class all end in getListData, which moves the header, locks editing and sends
 * the request; the reply reaches gotoShowList, which records the date and weekday and hands the
 * rows to the base. datenow_ is the date asked for and shownDate_ the date whose rows are on
 * screen, so the two can differ while a load runs. A save takes its weekday from the latter.
 */
#include "addressbook/QLNMoBanBianJiViewController.h"

#include "addressbook/QLNKeChengBianJiViewController.h"
#include "addressbook/QLNKenChenTableViewCell.h"
#include "addressbook/TimetableDateBar.h"
#include "clients/addressbook/TableLessonClinet.h"

#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

QLNMoBanBianJiViewController::QLNMoBanBianJiViewController(std::string classId)
    : TimetableEditorBase(kTitle, std::move(classId))
{
}

QLNMoBanBianJiViewController::~QLNMoBanBianJiViewController() = default;

double QLNMoBanBianJiViewController::extraTopHeight() const
{
    // Leaves 2 points above the bar and 2 below it; buildExtraTop places the bar at y = 2 to
    // match.
    return TimetableDateBar::kHeight + 4;
}

void QLNMoBanBianJiViewController::buildExtraTop(View& area)
{
    dateBar_ = std::make_shared<TimetableDateBar>(area.bounds().width());
    dateBar_->setFrame(Rect(0, 2, area.bounds().width(), TimetableDateBar::kHeight));
    // The editor owns the bar and the bar keeps these callbacks, so they hold the editor weakly; a
    // shared pointer here would keep both alive for good.
    std::weak_ptr<QLNMoBanBianJiViewController> self = sharedAs<QLNMoBanBianJiViewController>();
    dateBar_->setOnStep([self](int days) {
        if (auto editor = self.lock())
            editor->change_date(days > 0 ? 1 : 2);
    });
    dateBar_->setOnChoose([self](double date) {
        if (auto editor = self.lock())
            editor->getListData(date);
    });
    dateBar_->setOnMonthShown([](MonthCalendarView& calendar, int month) {
        // The month of this month's number, in any year, carries the editor's marks.
        if (month == CalendarDay::fromDate(WallClock::now()).month)
            calendar.markDates(kMarkedDays);
    });
    area.addSubview(dateBar_);
}

std::vector<std::pair<std::string, double>> QLNMoBanBianJiViewController::columnTitles() const
{
    return {{"时段", 6}, {"开始", 70}, {"结束", 136}, {"课程", 200}};
}

void QLNMoBanBianJiViewController::addBarButtons(View& bar)
{
    auto clear = std::make_shared<Button>(Rect(bar.bounds().width() / 2 - 40, 8, 80, 34), ButtonType::Custom);
    clear->setTitle("清空", ControlState::Normal);
    clear->setTitleColor(Color::white(), ControlState::Normal);
    clear->titleLabel()->setFont(Font::boldSystemFont(16));
    clear->setBackgroundColor(Color::rgb255(0xE5, 0x39, 0x35));
    clear->layer().cornerRadius = 5;
    clear->setTag(kClearAllTag);
    clear->addTarget(this, &QLNMoBanBianJiViewController::clearAllBtn, ControlEvent::TouchUpInside);
    bar.addSubview(clear);
}

std::shared_ptr<QLNMoBanBianJiTableViewCell> QLNMoBanBianJiViewController::makeCell(TableView& table)
{
    auto cell = std::dynamic_pointer_cast<QLNKenChenTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QLNKenChenTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<QLNKenChenTableViewCell>();
    std::weak_ptr<QLNMoBanBianJiViewController> self = sharedAs<QLNMoBanBianJiViewController>();
    // Set again on reused cells too. The row is checked on arrival because the list may have
    // shrunk since the cell was filled: an edit for row 3 is dropped once two periods are left.
    cell->setSubjectChanged([self](int row, const std::string& subject) {
        auto editor = self.lock();
        if (editor && row >= 0 && row < static_cast<int>(editor->periods().size()))
            editor->periods()[static_cast<size_t>(row)].subject_name = subject;
    });
    return cell;
}

void QLNMoBanBianJiViewController::viewDidLoad()
{
    TimetableEditorBase::viewDidLoad();
    // Comes after the base has loaded, because changeDate uses dateBar_, which buildExtraTop
    // creates.
    change_date(0);
}

void QLNMoBanBianJiViewController::change_date(int mode)
{
    getListData(TimetableDateBar::moved(datenow_, mode));
}

void QLNMoBanBianJiViewController::changeDate(double date)
{
    datenow_ = date;
    dateBar_->setDate(date);
}

void QLNMoBanBianJiViewController::getListData(double date)
{
    view()->endEditing(true);
    changeDate(date);
    showLoading();
    setEditingEnabled(false);
    // The request lambda borrows `date` by reference, so it must run before start returns; the
    // reply lambda runs later and keeps its own copy.
    load_.start(
        [&](auto done) {
            return TableLessonClinet::sharedClient().get_TableLesson(
                classId(), TimetableDateBar::dateText(date), std::move(done));
        },
        [this, date](ServiceResult<TableLessonMsgList> result) {
            hideLoading();
            setEditingEnabled(true);
            if (!result) {
                // The header goes back to the date whose periods stay on screen.
                if (shownDate_ != 0)
                    changeDate(shownDate_);
                tellFailure(kLoadFailed, result.error());
                return;
            }
            // A refusal from the service is only announced: the rows it came with, even none,
            // still replace the old ones, unlike a transport failure.
            if (!result->succeeded())
                AlertView::show(kLoadFailed, result->desc, kAlertButton);
            gotoShowList(date, std::move(result->msgList));
        });
}

void QLNMoBanBianJiViewController::gotoShowList(double date, std::vector<TableLessonMsg> periods)
{
    shownDate_ = date;
    todayNum_ = std::to_string(TimetableDateBar::weekdayNumber(date));
    // The save counts days from 0 and weekdayNumber from 1, so a Wednesday gives todayNum_ "4" and
    // data_ "3".
    data_ = std::to_string(TimetableDateBar::weekdayNumber(date) - 1);
    setPeriods(std::move(periods));
}

void QLNMoBanBianJiViewController::clearAllBtn()
{
    if (isLoading())
        return;
    view()->endEditing(true);
    // Empties the rows on screen without sending anything; shownDate_ and data_ stay, so a later
    // save still goes to the same weekday.
    setPeriods({});
}

std::string QLNMoBanBianJiViewController::notReadyToSave()
{
    // Checked first, since during the very first load shownDate_ is still 0 and the other message
    // would mislead.
    if (isLoading())
        return kWaitForLoad;
    return shownDate_ == 0 ? kNothingLoaded : "";
}

HttpRequestOperation::Ptr QLNMoBanBianJiViewController::sendSave(
    std::function<void(ServiceResult<TableLessonMsgList>)> done)
{
    return TableLessonClinet::sharedClient().save_TableLesson(classId(), data_, dataArr(), std::move(done));
}

void QLNMoBanBianJiViewController::classChanged()
{
    // A mode other than 0, 1 and 2 keeps the date, so the same day is read again for the new
    // class.
    change_date(-1);
}

void QLNMoBanBianJiViewController::openTemplateEditor()
{
    // Goes back to a template editor already on the stack instead of piling up a second one; a new
    // one starts from the current periods.
    if (popToEditorOfType<QLNKeChengBianJiViewController>())
        return;
    if (auto* stack = navigationController())
        stack->pushViewController(
            std::make_shared<QLNKeChengBianJiViewController>(classId(), dataArr()), true);
}

} // namespace hs
