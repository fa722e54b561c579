#pragma once
// What the two timetable editors share: the class row with its chooser, the
// column header, the period table, the bottom bar ("添加", "保存"), the time
// picker on its dimming layer, the morning/afternoon sheet, deleting a row and
// saving. A save is sent only when every period has its start and end time and
// the subclass is ready (its list loaded); one save runs at a time; its answer
// is told ("保存成功", the reply's description, or "通讯失败"). The class chosen
// in the chooser is the class the editor reads and saves. The editor menu
// (`menuBtn`, the sheet "提示") closes the editors ("查看课程") or turns to the
// other editor ("模板编辑", "课程编辑"), found in the stack or pushed anew.
#include "addressbook/CustomTimer.h"
#include "addressbook/QLNMoBanBianJiTableViewCell.h"
#include "clients/addressbook/TableLessonMsgList.h"
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/CustomTableMenu.h"

#include "platform/net/HttpRequestOperation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
struct Notification;
class Control;
struct Touch;
class Label;
} // namespace platform

namespace hs {

class TimetableClassRow;

class TimetableEditorBase : public HuoDongBaseVC,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public QLNMoBanBianJiTableViewCellDelegate,
                            public CustomTimerDelegate {
public:
    static constexpr const char* kSaved = "保存成功";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kNetworkFailed = "通讯失败";
    static constexpr const char* kAlertTitle = "提示";
    static constexpr const char* kAlertButton = "确定";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kEmptyText = "暂无课程,点击\"添加\"增加一节";
    static constexpr double kClassRowHeight = 40;
    static constexpr double kHeaderHeight = 30;
    static constexpr double kBottomHeight = 50;
    static constexpr int kAddTag = 0;
    static constexpr int kSaveTag = 1;
    static constexpr int kHalfSheetTag = 100;
    static constexpr int kMenuSheetTag = 101;
    static constexpr const char* kMenuViewTimetable = "查看课程";
    static constexpr const char* kMenuTemplateEditor = "模板编辑";
    static constexpr const char* kMenuDayEditor = "课程编辑";
    // Where the picker opens for the first period of a day without times.
    static constexpr const char* kFirstPeriodStart = "08:00";
    // The table's identifier while its rows take edits.
    static constexpr const char* kRowsIdentifier = "timetable-rows";

    ~TimetableEditorBase() override;

    void viewDidLoad() override;

    const std::vector<TableLessonMsg>& dataArr() const { return periods_; }
    const std::string& classId() const { return classId_; }
    bool isSaving() const { return save_.isBusy(); }
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }
    // The column header above the rows and the bottom bar with "添加" and "保存".
    const std::shared_ptr<platform::View>& headView() const { return headView_; }
    const std::shared_ptr<platform::View>& bottomView() const { return bottomView_; }
    const std::shared_ptr<CustomTimer>& customTimer() const { return timer_; }
    bool isPickingTime() const;
    const std::shared_ptr<CustomTableMenu>& tableMenuItem() const;

    // The bottom bar: tag 0 adds a period, any other saves.
    void btnClick(platform::Control& sender);
    void addPeriod();
    void save();
    void pressClassBtn();
    void pressCancelTimer();
    // Ends text editing (a subject being typed is stored): the tap-catcher
    // behind the rows and a touch on the screen outside the controls.
    void closeKeyBoard();
    void touchesBegan(const platform::Touch& touch) override;
    // The editor menu: "查看课程", "模板编辑", "课程编辑" and "取消".
    void menuBtn();
    // Back to the timetable: the editors' stack is dismissed.
    void closeEditors();
    // The keyboard over the rows: the table may scroll its last rows above it,
    // and the row being edited is scrolled into view.
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide();

    // --- rows
    void cancleBtn(QLNMoBanBianJiTableViewCell& cell) override;
    void timeBtn(QLNMoBanBianJiTableViewCell& cell) override;
    void startTimeBtn(QLNMoBanBianJiTableViewCell& cell) override;
    void endTimeBtn(QLNMoBanBianJiTableViewCell& cell) override;
    void okTimerBtn(CustomTimer& timer) override;
    void cancelTimerBtn(CustomTimer& timer) override;

    int numberOfRowsInSection(platform::TableView&, int) override
    {
        return static_cast<int>(periods_.size());
    }
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;

protected:
    TimetableEditorBase(std::string title, std::string classId);

    // Room the subclass takes between the class row and the column header.
    virtual double extraTopHeight() const { return 0; }
    virtual void buildExtraTop(platform::View& /*area*/) { }
    // Column titles above the rows and the bar's buttons besides "添加" and "保存".
    virtual std::vector<std::pair<std::string, double>> columnTitles() const;
    virtual void addBarButtons(platform::View& /*bar*/) { }
    virtual std::shared_ptr<QLNMoBanBianJiTableViewCell> makeCell(platform::TableView& table);
    // Why a save cannot go now ("" when it can).
    virtual std::string notReadyToSave() { return {}; }
    virtual platform::HttpRequestOperation::Ptr sendSave(
        std::function<void(ServiceResult<TableLessonMsgList>)> done)
        = 0;
    // The chooser picked another class.
    virtual void classChanged() = 0;
    // The menu's "模板编辑" and "课程编辑": the editor in front afterwards (the
    // one of that kind already in the stack, else a new one pushed), or
    // nothing when this editor is of that kind.
    virtual void openTemplateEditor() { }
    virtual void openDayEditor() { }
    // The editor of type T in this editor's navigation stack, brought to the top.
    template<class T>
    bool popToEditorOfType();

    // Replaces the rows (a loaded list): pickers and sheets open for the old rows do nothing.
    void setPeriods(std::vector<TableLessonMsg> periods);
    std::vector<TableLessonMsg>& periods() { return periods_; }
    void reloadRows();
    // Rows take edits (off while the list they show may still be replaced).
    void setEditingEnabled(bool enabled);
    void showMsg(const std::string& text);
    void showLoading();
    void hideLoading();
    // A failed read or save: the reply's description under `title`, or the toast "通讯失败".
    void tellFailure(const std::string& title, const CallError& error);

private:
    bool validRow(int row) const { return row >= 0 && row < static_cast<int>(periods_.size()); }
    void openTimePicker(QLNMoBanBianJiTableViewCell& cell, int which);
    // The time the picker opens on for a period's start or end.
    std::string suggestedTime(int row, int which) const;
    void saveEnded(ServiceResult<TableLessonMsgList> result);

    std::string title_;
    std::string classId_;
    std::vector<TableLessonMsg> periods_;
    // Grows whenever the rows are replaced, so an answer for old rows is dropped.
    unsigned generation_ = 0;
    unsigned timerGeneration_ = 0;
    bool editable_ = true;
    std::shared_ptr<TimetableClassRow> classRow_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::View> headView_;
    std::shared_ptr<platform::View> bottomView_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<platform::Button> bgButton_;
    std::shared_ptr<CustomTimer> timer_;
    std::shared_ptr<platform::Button> addButton_;
    // Last, so that an answer in flight is dropped before anything above goes.
    RequestSlot save_{RequestSlot::Policy::RefuseWhileBusy};
};

template<class T>
bool TimetableEditorBase::popToEditorOfType()
{
    auto* stack = navigationController();
    if (!stack)
        return false;
    for (const auto& screen : stack->viewControllers()) {
        if (std::dynamic_pointer_cast<T>(screen)) {
            stack->popToViewController(screen.get(), true);
            return true;
        }
    }
    return false;
}

} // namespace hs
