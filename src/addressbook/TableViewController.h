#pragma once
// The class timetable: the periods of one day of a class in a morning
// ("上午") and an afternoon ("下午") section, under the date with its weekday
// and the class. "<" and ">" (or a swipe) step a calendar day, a double tap or
// "今天" returns to today, the date opens a month calendar. The class chooser
// switches the class whose timetable is read (and edited). The day is read
// whenever the screen appears (so a closed editor's saves show) and on a pull.
// A reply for a day no longer asked for is dropped; a day that failed to load
// in transport puts the header back to the day still shown. Everyone but
// parents gets the menu of the two editors. While it is on screen, a tapped
// chat banner ("ShowNotifition") presents the older chat screen over it.
#include "addressbook/CustomMenuItem2.h"
#include "clients/addressbook/TableLessonMsgList.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/CustomTableMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class GestureRecognizer;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;
class TimetableClassRow;
class TimetableDateBar;

class TableViewController : public DragReloadTableViewController, public CustomMenuItem2Delegate {
public:
    static constexpr const char* kTitle = "课程表";
    static constexpr const char* kMorning = "上午";
    static constexpr const char* kAfternoon = "下午";
    static constexpr const char* kNoSubject = "(暂时无数据)";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kNetworkFailed = "通讯失败";
    static constexpr const char* kToday = "今天";
    static constexpr const char* kEmptyDay = "当天没有课程";
    // The table's identifier once a load has ended.
    static constexpr const char* kShownIdentifier = "timetable-day";
    static constexpr const char* kDrawPageCode = "10";
    static constexpr double kTopHeight = 90;
    static constexpr double kSectionHeaderHeight = 30;

    TableViewController();
    ~TableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The date shown and its "yyyyMMdd", the weekday number ("1" Sunday ...).
    double datenow() const { return datenow_; }
    const std::string& currentString() const { return currentString_; }
    const std::string& todayNum() const { return todayNum_; }
    const std::string& classId() const { return classId_; }
    const std::vector<TableLessonMsg>& tablist() const { return tablist_; }
    const std::vector<std::string>& heroSections() const { return heroSections_; }
    // Per section, the 1-based positions in tablist() of its periods.
    const std::vector<std::vector<int>>& heroData() const { return heroData_; }
    bool isLoading() const { return load_.isBusy(); }
    const std::shared_ptr<TimetableDateBar>& dateBar() const { return dateBar_; }
    const std::shared_ptr<CustomTableMenu>& tableMenuItem() const;
    bool showsEditorMenu() const;

    // 0 today, 1 next day, 2 previous day, anything else the same day again.
    void change_date(int mode);
    void getListData(const std::string& date);
    void pressClassBtn();
    void menuBtn();
    void pressBgBtn();
    void pressBtn(int index) override;
    // The editors' sheet answer: button 1 the template editor, 2 the day editor (no sheet asks it).
    void actionSheetClickedButtonAtIndex(int buttonIndex);
    // Two sections of the positions 1 to 5 (a sample day; nothing calls it).
    void createHeroData();
    void refresh() override;
    // Presents the older chat screen in a navigation stack of its own.
    void ShowNotifitionPage();

    // A period's time ("8:00 - 08:40": ":00" after a time of fewer than three
    // characters) and subject ("(暂时无数据)" for none or "(null)").
    static std::string timeText(const TableLessonMsg& period);
    static std::string subjectText(const TableLessonMsg& period);
    // The period a row shows; null for a row outside the day.
    const TableLessonMsg* periodAt(const platform::IndexPath& path) const;

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;

private:
    void changeDate(double date);
    void loadDate(double date);
    void gotoShowList(std::vector<TableLessonMsg> periods);
    void handleSwipeFrom(platform::GestureRecognizer& swipe);
    void DoubleTap(platform::GestureRecognizer&);
    void goToday();

    std::shared_ptr<DailyDrawHook> draw_;
    double datenow_ = 0;
    // The day whose periods are shown (0 before the first arrived).
    double shownDate_ = 0;
    std::string currentString_;
    std::string todayNum_;
    std::string classId_;
    std::vector<TableLessonMsg> tablist_;
    std::vector<std::string> heroSections_;
    std::vector<std::vector<int>> heroData_;
    std::shared_ptr<TimetableDateBar> dateBar_;
    std::shared_ptr<TimetableClassRow> classRow_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<platform::Button> bgButton_;
    std::shared_ptr<CustomMenuItem2> customMenuItem2_;
    ChatBannerAnswer chatBanner_;
    // Last, so that a reply in flight is dropped before anything above goes.
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
