#pragma once
// The day editor ("课程编辑"): a teacher edits the periods of one date's weekday
// and saves them as that weekday's timetable. It opens on today and shows the
// periods the service holds for the date shown; a reply for a date no longer
// asked for is dropped, and a date whose load failed in transport goes back to
// the date whose periods are shown. A save is for the weekday of the periods
// shown ("0" Sunday ... "6" Saturday), never while a load runs. Its calendar
// marks the 1st and the 5th of a month with the current month's number.
#include "addressbook/TimetableEditorBase.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class TimetableDateBar;

class QLNMoBanBianJiViewController : public TimetableEditorBase {
public:
    static constexpr const char* kTitle = "课程编辑";
    static constexpr const char* kLoadFailed = "获取数据失败";
    static constexpr const char* kWaitForLoad = "正在加载,请稍候";
    static constexpr const char* kNothingLoaded = "请先读取当天的课程";
    static constexpr int kClearAllTag = 2;
    // The days the calendar marks in a month of the current month's number.
    static inline const std::vector<int> kMarkedDays{1, 5};

    explicit QLNMoBanBianJiViewController(std::string classId);
    ~QLNMoBanBianJiViewController() override;

    void viewDidLoad() override;

    // The date shown in the header and the date whose periods are shown.
    double datenow() const { return datenow_; }
    double shownDate() const { return shownDate_; }
    // Weekday number of the shown periods' date ("1" Sunday ... "7" Saturday) and the day a save sends.
    const std::string& todayNum() const { return todayNum_; }
    const std::string& data() const { return data_; }
    bool isLoading() const { return load_.isBusy(); }
    const std::shared_ptr<TimetableDateBar>& dateBar() const { return dateBar_; }

    // 0 today, 1 next day, 2 previous day, anything else the same date again.
    void change_date(int mode);
    void clearAllBtn();

protected:
    double extraTopHeight() const override;
    void buildExtraTop(platform::View& area) override;
    std::vector<std::pair<std::string, double>> columnTitles() const override;
    void addBarButtons(platform::View& bar) override;
    std::shared_ptr<QLNMoBanBianJiTableViewCell> makeCell(platform::TableView& table) override;
    std::string notReadyToSave() override;
    platform::HttpRequestOperation::Ptr sendSave(
        std::function<void(ServiceResult<TableLessonMsgList>)> done) override;
    void classChanged() override;
    void openTemplateEditor() override;

private:
    // Shows a date in the header (the date, its weekday).
    void changeDate(double date);
    // Reads the periods of a date ("加载中..."); they replace the rows once they came.
    void getListData(double date);
    // Puts the periods the service returned for `date` on screen.
    void gotoShowList(double date, std::vector<TableLessonMsg> periods);

    double datenow_ = 0;
    double shownDate_ = 0;
    std::string todayNum_;
    std::string data_;
    std::shared_ptr<TimetableDateBar> dateBar_;
    // Last, so that a reply in flight is dropped before anything above goes.
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
