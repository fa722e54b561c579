/*
 * Keeps the rows of an editor screen in periods_ and the table in step with them: adding,
 * deleting, choosing a half of the day and setting a time each change that vector and then call
 * reloadRows(). The handlers address a period by the row index its cell carries. The sheet and the
 * time picker answer later, so they remember generation_ when they open and their answer is
 * dropped if setPeriods() has run since. Saving goes from save() through the save_ slot to the
 * subclass's sendSave(), and the result comes back to saveEnded(). viewDidLoad() builds the
 * controls, so the handlers that touch them need a loaded view.
 */
#include "addressbook/TimetableEditorBase.h"

#include "addressbook/TimetableClassRow.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// The tag is what btnClick() reads to tell the buttons apart, so a button wired to that handler
// must carry the right one.
std::shared_ptr<Button> editorBarButton(
    const std::string& title, int tag, const Rect& frame, const Color& colour)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->titleLabel()->setFont(Font::boldSystemFont(16));
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 5;
    button->setTag(tag);
    return button;
}

} // namespace

TimetableEditorBase::TimetableEditorBase(std::string title, std::string classId)
    : title_(std::move(title)), classId_(std::move(classId))
{
    // Reads the member, because the parameter of the same text has already been moved from.
    setTitle(title_);
}

TimetableEditorBase::~TimetableEditorBase() = default;

// Each pair is a title and the left edge of its label. The labels are 60 wide, so the first one
// covers 15 to 75 and ends before the second begins at 95.
std::vector<std::pair<std::string, double>> TimetableEditorBase::columnTitles() const
{
    return {{"时段", 15}, {"开始", 95}, {"结束", 183}};
}

void TimetableEditorBase::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(title_);
    view()->setBackgroundColor(Color::white());
    const double width = view()->bounds().width(), height = view()->bounds().height();

    // The class row: the name and its arrow open the chooser.
    classRow_ = std::make_shared<TimetableClassRow>(Rect(0, 0, width, kClassRowHeight), classId_);
    classRow_->setBackgroundColor(Color::rgb255(0xF2, 0xF2, 0xF2));
    // The class row belongs to the editor and stores this callback, so a strong pointer here would
    // keep both alive in a cycle.
    std::weak_ptr<TimetableEditorBase> self = sharedAs<TimetableEditorBase>();
    classRow_->setOnChoose([self](const TimetableClasses::Entry& entry) {
        if (auto editor = self.lock()) {
            // Stored before classChanged() runs, so that a subclass reading classId() there
            // already gets the new class.
            editor->classId_ = entry.classId;
            editor->classChanged();
        }
    });
    view()->addSubview(classRow_);

    // From here y is the top edge of the next block. Without an extra area the header lies at 40
    // and the table at 70; in a view 600 high the table then gets 600 - 70 - 50 = 480.
    double y = kClassRowHeight;
    if (const double extra = extraTopHeight(); extra > 0) {
        auto area = std::make_shared<View>(Rect(0, y, width, extra));
        buildExtraTop(*area);
        view()->addSubview(area);
        y += extra;
    }
    headView_ = std::make_shared<View>(Rect(0, y, width, kHeaderHeight));
    auto& head = headView_;
    head->setBackgroundColor(Color::rgb255(0xE8, 0xF1, 0xFB));
    for (const auto& [text, x] : columnTitles()) {
        auto label = std::make_shared<Label>(Rect(x, 0, 60, kHeaderHeight));
        label->setText(text);
        label->setFont(Font::systemFont(14));
        label->setTextColor(Color::darkGray());
        head->addSubview(label);
    }
    view()->addSubview(head);
    y += kHeaderHeight;

    table_
        = std::make_shared<TableView>(Rect(0, y, width, height - y - kBottomHeight), TableViewStyle::Plain);
    table_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table_->setBounces(false);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setAccessibilityIdentifier(editable_ ? kRowsIdentifier : "");
    table_->setDataSource(sharedAs<TimetableEditorBase>());
    table_->setDelegate(sharedAs<TimetableEditorBase>());
    // Behind the rows: a tap on the table outside them ends editing.
    auto tapCatcher = std::make_shared<Button>(table_->bounds(), ButtonType::Custom);
    tapCatcher->setAccessibilityIdentifier("timetable-tap-catcher");
    tapCatcher->addTarget(this, &TimetableEditorBase::closeKeyBoard, ControlEvent::TouchUpInside);
    table_->setBackgroundView(tapCatcher);
    view()->addSubview(table_);
    observe(Keyboard::kWillShowNotification, &TimetableEditorBase::keyboardShow);
    observe(Keyboard::kWillHideNotification, &TimetableEditorBase::keyboardHide);
    emptyLabel_ = std::make_shared<Label>(Rect(0, y + 40, width, 30));
    // Lies over the table and takes no touches itself, so a tap on the text is not caught by the
    // label.
    emptyLabel_->setText(kEmptyText);
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setTextColor(Color::gray());
    emptyLabel_->setFont(Font::systemFont(15));
    emptyLabel_->setUserInteractionEnabled(false);
    view()->addSubview(emptyLabel_);

    bottomView_ = std::make_shared<View>(Rect(0, height - kBottomHeight, width, kBottomHeight));
    auto& bar = bottomView_;
    bar->setBackgroundColor(Color::rgb255(0xF2, 0xF2, 0xF2));
    // The view takes its final height under the bars after it loaded.
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    addButton_ = editorBarButton("添加", kAddTag, Rect(15, 8, 80, 34), Color::rgb255(0x43, 0xA0, 0x47));
    addButton_->addTarget(this, &TimetableEditorBase::btnClick, ControlEvent::TouchUpInside);
    bar->addSubview(addButton_);
    auto saveButton
        = editorBarButton("保存", kSaveTag, Rect(width - 95, 8, 80, 34), Color::rgb255(0x1E, 0x88, 0xE5));
    saveButton->addTarget(this, &TimetableEditorBase::btnClick, ControlEvent::TouchUpInside);
    bar->addSubview(saveButton);
    // Called after both standard buttons are in the bar, so a subclass's buttons are added on top
    // of them.
    addBarButtons(*bar);
    view()->addSubview(bar);

    // The dimming layer fills the screen and holds the picker, so hiding or showing this one
    // button does the same for both. Its hidden flag is also the only record of whether a time is
    // being picked, which isPickingTime() reads.
    bgButton_ = std::make_shared<Button>(Rect(0, 0, width, height), ButtonType::Custom);
    bgButton_->setBackgroundColor(Color(0, 0, 0, 0.4));
    bgButton_->addTarget(this, &TimetableEditorBase::pressCancelTimer, ControlEvent::TouchUpInside);
    bgButton_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    bgButton_->setHidden(true);
    timer_ = std::make_shared<CustomTimer>();
    timer_->setDelegate(sharedAs<CustomTimerDelegate>());
    timer_->setFrame(Rect((width - CustomTimer::kWidth) / 2, (height - CustomTimer::kHeight) / 2,
        CustomTimer::kWidth, CustomTimer::kHeight));
    timer_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin
        | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
    bgButton_->addSubview(timer_);
    view()->addSubview(bgButton_);
    // Shows periods that were set before the view loaded. It has to come after emptyLabel_ is
    // made, since reloadRows() checks only table_ before using the label.
    reloadRows();
}

void TimetableEditorBase::reloadRows()
{
    if (!table_)
        return;
    table_->reloadData();
    // The hint shows only for an empty list that takes edits. With no rows and editing off it
    // stays hidden, so a list that may still be replaced is not announced as empty.
    emptyLabel_->setHidden(!periods_.empty() || !editable_);
}

// Also works before the view is loaded: the rows are stored, and viewDidLoad() shows them later.
// Raising generation_ is what cuts off pending answers: a sheet opened at generation 3 finds 4
// when it is answered and changes nothing, even if its row number is still in range.
void TimetableEditorBase::setPeriods(std::vector<TableLessonMsg> periods)
{
    periods_ = std::move(periods);
    ++generation_;
    if (bgButton_)
        bgButton_->setHidden(true);
    reloadRows();
}

// Before the view is loaded only the flag is kept. The save button is not touched here; whether a
// save may go is decided in save() by notReadyToSave().
void TimetableEditorBase::setEditingEnabled(bool enabled)
{
    editable_ = enabled;
    if (!table_)
        return;
    table_->setUserInteractionEnabled(enabled);
    // Named only while its rows take edits, so a scripted run can wait for them.
    table_->setAccessibilityIdentifier(enabled ? kRowsIdentifier : "");
    table_->setAlpha(enabled ? 1.0 : 0.5);
    addButton_->setEnabled(enabled);
    reloadRows();
}

bool TimetableEditorBase::isPickingTime() const
{
    return bgButton_ && !bgButton_->isHidden();
}

void TimetableEditorBase::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void TimetableEditorBase::showLoading()
{
    // Removes a HUD that is still up, without animation, so that repeated calls do not stack
    // several on the view.
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText(kLoadingText);
}

void TimetableEditorBase::hideLoading()
{
    ProgressHud::hideAllHUDsForView(*view(), true);
}

// A transport error gets a passing toast, while other errors get an alert that has to be
// confirmed. An empty description falls back to the network text, so the alert is not left without
// a message.
void TimetableEditorBase::tellFailure(const std::string& title, const CallError& error)
{
    if (error.isTransport()) {
        showMsg(kNetworkFailed);
        return;
    }
    AlertView::show(title, error.desc.empty() ? kNetworkFailed : error.desc, kAlertButton);
}

double TimetableEditorBase::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return QLNMoBanBianJiTableViewCell::kRowHeight;
}

// The cast yields null both when the table has no cell to reuse and when the reused one is of
// another type; a new cell is made in either case. A subclass that needs its own cell type
// overrides this.
std::shared_ptr<QLNMoBanBianJiTableViewCell> TimetableEditorBase::makeCell(TableView& table)
{
    auto cell = std::dynamic_pointer_cast<QLNMoBanBianJiTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QLNMoBanBianJiTableViewCell::kReuseIdentifier));
    return cell ? cell : std::make_shared<QLNMoBanBianJiTableViewCell>();
}

TableViewCell::Ptr TimetableEditorBase::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = makeCell(table);
    cell->setDelegate(sharedAs<QLNMoBanBianJiTableViewCellDelegate>());
    // A path outside the list still returns a cell, but no period is put into it.
    if (validRow(path.row))
        cell->setPeriod(periods_[static_cast<size_t>(path.row)], path.row);
    return cell;
}

void TimetableEditorBase::btnClick(Control& sender)
{
    if (sender.tag() == kAddTag)
        addPeriod();
    else
        save();
}

void TimetableEditorBase::addPeriod()
{
    // The button is disabled while editing is off, but this method is public and can be called
    // without it.
    if (!editable_)
        return;
    // Ends typing while the rows still stand as they were, so the text is stored before the reload
    // fills the cells again.
    view()->endEditing(true);
    periods_.push_back(TableLessonMsg{});
    reloadRows();
    // The new period is the last one: with three periods before, it becomes row 3 and the table
    // scrolls there. generation_ stays as it is, because appending moves no existing row.
    table_->scrollToRowAtIndexPath(
        IndexPath::forRow(static_cast<int>(periods_.size()) - 1, 0), TableViewScrollPosition::Bottom, true);
}

void TimetableEditorBase::cancleBtn(QLNMoBanBianJiTableViewCell& cell)
{
    if (!validRow(cell.index))
        return;
    // Must come before the erase. The rows behind the deleted one move up by one, so text stored
    // afterwards under the old index could land in the next period.
    view()->endEditing(true);
    periods_.erase(periods_.begin() + cell.index);
    reloadRows();
}

void TimetableEditorBase::timeBtn(QLNMoBanBianJiTableViewCell& cell)
{
    if (!validRow(cell.index))
        return;
    view()->endEditing(true);
    auto sheet = std::make_shared<ActionSheet>(kAlertTitle, "取消", QLNMoBanBianJiTableViewCell::kMorningText,
        std::vector<std::string>{QLNMoBanBianJiTableViewCell::kAfternoonText});
    sheet->setTag(kHalfSheetTag);
    std::weak_ptr<TimetableEditorBase> self = sharedAs<TimetableEditorBase>();
    sheet->setCompletion(
        [self, row = cell.index, generation = generation_](ActionSheet& answered, int index) {
            auto editor = self.lock();
            const std::string choice = answered.buttonTitleAtIndex(index);
            if (!editor || generation != editor->generation_ || !editor->validRow(row))
                return;
            // The choice is recognised by its button title, not its position. Cancelling matches
            // neither text, so it leaves the period alone and skips the reload.
            if (choice == QLNMoBanBianJiTableViewCell::kMorningText)
                editor->periods_[static_cast<size_t>(row)].tag = TableLessonMsg::kMorning;
            else if (choice == QLNMoBanBianJiTableViewCell::kAfternoonText)
                editor->periods_[static_cast<size_t>(row)].tag = TableLessonMsg::kAfternoon;
            else
                return;
            editor->reloadRows();
        });
    sheet->showInView(view().get());
}

// Opens the one shared picker for a start or an end. `which` travels as the timer's tag and the
// row as its row field; okTimerBtn() reads both back to know which time to write.
void TimetableEditorBase::openTimePicker(QLNMoBanBianJiTableViewCell& cell, int which)
{
    if (!validRow(cell.index))
        return;
    // A subject being typed is stored before the picker covers the row.
    view()->endEditing(true);
    timer_->setCustomTime(suggestedTime(cell.index, which));
    timer_->setTag(which);
    timer_->row = cell.index;
    timerGeneration_ = generation_;
    bgButton_->setHidden(false);
    // Puts the layer above views that were added to the screen after it.
    view()->bringSubviewToFront(bgButton_.get());
}

// A time already set wins. Otherwise, if row 0 ends at 08:45, the start of row 1 opens at 08:45; a
// period starting at 08:55 opens its end at 08:55. An end looks only at its own period, so with
// neither time set it opens at 08:00 whatever the row before says. The row must be valid;
// openTimePicker() checks that.
std::string TimetableEditorBase::suggestedTime(int row, int which) const
{
    // An unset time starts where the school day goes on: a start at the end of
    // the period before, an end at the period's own start.
    const TableLessonMsg& period = periods_[static_cast<size_t>(row)];
    if (which == CustomTimer::kStartTag) {
        if (!period.start_time.empty())
            return period.start_time;
        if (row > 0 && !periods_[static_cast<size_t>(row - 1)].end_time.empty())
            return periods_[static_cast<size_t>(row - 1)].end_time;
    } else {
        if (!period.end_time.empty())
            return period.end_time;
        if (!period.start_time.empty())
            return period.start_time;
    }
    return kFirstPeriodStart;
}

void TimetableEditorBase::startTimeBtn(QLNMoBanBianJiTableViewCell& cell)
{
    openTimePicker(cell, CustomTimer::kStartTag);
}

void TimetableEditorBase::endTimeBtn(QLNMoBanBianJiTableViewCell& cell)
{
    openTimePicker(cell, CustomTimer::kEndTag);
}

void TimetableEditorBase::okTimerBtn(CustomTimer& timer)
{
    // Hidden before the checks, so the picker closes even when its answer is dropped.
    bgButton_->setHidden(true);
    // The generation rejects an answer meant for replaced rows, and the row check keeps the index
    // below inside the vector.
    if (timerGeneration_ != generation_ || !validRow(timer.row))
        return;
    TableLessonMsg& period = periods_[static_cast<size_t>(timer.row)];
    (timer.tag() == CustomTimer::kStartTag ? period.start_time : period.end_time) = timer.getCustomTime();
    reloadRows();
}

void TimetableEditorBase::cancelTimerBtn(CustomTimer&)
{
    pressCancelTimer();
}

// Reached from the picker's cancel button and from a tap on the dimming layer. It only hides the
// layer; the period keeps its times, as okTimerBtn() alone writes the picked one.
void TimetableEditorBase::pressCancelTimer()
{
    bgButton_->setHidden(true);
}

// Works on the whole window, so a field outside this editor's own view stops editing too. Off
// screen there is no window and nothing happens.
void TimetableEditorBase::closeKeyBoard()
{
    if (auto* window = view()->window())
        window->endEditing(true);
}

void TimetableEditorBase::touchesBegan(const Touch& touch)
{
    closeKeyBoard();
    HuoDongBaseVC::touchesBegan(touch);
}

void TimetableEditorBase::save()
{
    // Comes first so that a subject still being typed is in periods_ before the checks and the
    // request read it.
    view()->endEditing(true);
    // A second tap during a running save is ignored without a message.
    if (save_.isBusy())
        return;
    if (const std::string why = notReadyToSave(); !why.empty()) {
        showMsg(why);
        return;
    }
    // Stops at the first period lacking a time and names it counting from one: index 2 is reported
    // as lesson 3. An empty list passes this loop, so a subclass that does not want to send one
    // has to refuse it in notReadyToSave().
    for (size_t i = 0; i < periods_.size(); ++i)
        if (periods_[i].start_time.empty() || periods_[i].end_time.empty()) {
            AlertView::show(
                kAlertTitle, "请设置第" + std::to_string(i + 1) + "节课的开始和结束时间", kAlertButton);
            return;
        }
    save_.start([&](auto done) { return sendSave(std::move(done)); },
        [this](ServiceResult<TableLessonMsgList> result) { saveEnded(std::move(result)); });
}

// Tells three outcomes apart: a reply that succeeded, a reply that refused the save, and no usable
// reply at all, which goes to tellFailure(). None of them changes periods_, so after a failure the
// user can save the same rows again.
void TimetableEditorBase::saveEnded(ServiceResult<TableLessonMsgList> result)
{
    if (result && result->succeeded()) {
        showMsg(kSaved);
        return;
    }
    if (result) {
        AlertView::show(kSaveFailed, result->desc.empty() ? kSaveFailed : result->desc, kAlertButton);
        return;
    }
    tellFailure(kSaveFailed, result.error());
}

void TimetableEditorBase::pressClassBtn()
{
    view()->endEditing(true);
    classRow_->pressClassBtn();
}

// Needs the loaded view, because the class row that owns the menu is made in viewDidLoad().
const std::shared_ptr<CustomTableMenu>& TimetableEditorBase::tableMenuItem() const
{
    return classRow_->menu();
}

} // namespace hs

namespace hs {

void TimetableEditorBase::keyboardShow(const Notification& notification)
{
    // Keyboard notifications are broadcast, so one can arrive while this table is not on screen,
    // and then there is no window to convert the frame through.
    if (!table_ || !table_->window())
        return;
    const Rect keys = table_->convertRectFromView(
        Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey), nullptr);
    EdgeInsets inset = table_->contentInset();
    // The part of the table under the keys. With the table's bottom at 500 and the keys' top at
    // 300 it is 200; keys that start below the table would give a negative number, which is
    // clamped to 0.
    inset.bottom = std::max(0.0, table_->bounds().maxY() - keys.y());
    table_->setContentInset(inset);
    // The row holding the field being edited, above the keys.
    for (const View* view = dynamic_cast<const View*>(Responder::currentFirstResponder()); view;
         view = view->superview())
        if (const auto* cell = dynamic_cast<const TableViewCell*>(view)) {
            // The field may sit in a cell of some other table, whose rows say nothing about this
            // one's scrolling.
            if (!view->isDescendantOf(table_.get()))
                break;
            // Its bottom at the keys' top (the table's visible part ends there).
            const Rect row = table_->convertRectFromView(cell->bounds(), cell);
            const double visible = table_->bounds().height() - inset.bottom;
            Point offset = table_->contentOffset();
            // Scrolls only as far as needed. With 280 visible, offset 0 and a row from 400 to 444,
            // the offset becomes 444 - 280 = 164, limited to the largest allowed. A row starting
            // above the visible part is brought to its top edge instead, and a row already in view
            // leaves the offset unchanged.
            if (row.maxY() > offset.y + visible)
                offset.y = std::min(row.maxY() - visible, table_->maximumContentOffset().y);
            else if (row.minY() < offset.y)
                offset.y = std::max(row.minY(), table_->minimumContentOffset().y);
            table_->setContentOffset(offset);
            break;
        }
}

void TimetableEditorBase::keyboardHide()
{
    if (!table_)
        return;
    EdgeInsets inset = table_->contentInset();
    // Only the bottom is reset; the other edges keep the values they had.
    inset.bottom = 0;
    table_->setContentInset(inset);
}

void TimetableEditorBase::closeEditors()
{
    // The editors' stack goes as a whole, whichever editor is on top.
    NavigationController* stack = navigationController();
    // Without a presented stack, the editor dismisses through itself.
    if (stack && stack->presentingViewController())
        stack->dismissViewController(true);
    else
        dismissViewController(true);
}

void TimetableEditorBase::menuBtn()
{
    auto sheet = std::make_shared<ActionSheet>(kAlertTitle, "取消", "",
        std::vector<std::string>{kMenuViewTimetable, kMenuTemplateEditor, kMenuDayEditor});
    sheet->setTag(kMenuSheetTag);
    std::weak_ptr<TimetableEditorBase> self = sharedAs<TimetableEditorBase>();
    sheet->setCompletion([self](ActionSheet& answered, int index) {
        auto editor = self.lock();
        // Cancel is recognised by its index before the titles are compared, and the weak pointer
        // covers an editor that has gone while the sheet was open.
        if (!editor || index == answered.cancelButtonIndex())
            return;
        const std::string choice = answered.buttonTitleAtIndex(index);
        if (choice == kMenuViewTimetable)
            editor->closeEditors();
        else if (choice == kMenuTemplateEditor)
            editor->openTemplateEditor();
        else if (choice == kMenuDayEditor)
            editor->openDayEditor();
    });
    sheet->showInView(view().get());
}

} // namespace hs
