#pragma once
// "点赞" for a teacher: how often parents liked the signed-in teacher today, this
// month and this year, and on request over a range of months picked on the
// shared month sheet. Carries the lucky draw (menu code "5", day key "5B").
#include "core/RequestSlot.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
struct Notification;
class ProgressHud;
} // namespace platform

namespace hs {

class DailyDrawHook;

class DianZanViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "点赞";
    static constexpr const char* kDrawMenuCode = "5";
    static constexpr const char* kDrawDayKeyCode = "5B";
    static constexpr const char* kLoadingText = "获取中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kPickerTitle = "切换日期";
    static constexpr const char* kStartPattern = "开始日期: yyyy-MM月";
    static constexpr const char* kEndPattern = "结束日期: yyyy-MM月";
    // "收获点赞数: " is seven characters; the count after it is drawn in blue.
    static constexpr const char* kCountPrefix = "收获点赞数: ";
    // "您被点赞了" is five characters; the count after it is drawn in red.
    static constexpr const char* kRangePrefix = "您被点赞了";
    static constexpr const char* kSearchTitle = "查询";

    DianZanViewController();
    ~DianZanViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The controls of row 0.
    void onbeginTime();
    void onendTime();
    void onSearch();
    // A month picked on the shared sheet ("" when cancelled).
    void monthChanged(const platform::Notification& notification);
    // "开始日期: yyyy-MM月" / "结束日期: yyyy-MM月" of a "yyyyMM" month.
    static std::string getDateTimeString(const std::string& month, bool start);
    // One request: "" for today, month and year (the table's counts), else a range.
    void getDataList(const std::string& date, bool forTable);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

    int32_t flag() const { return flag_; }
    const std::string& starttime() const { return starttime_; }
    const std::string& endtime() const { return endtime_; }
    bool isSearched() const { return isSearched_; }
    const platform::Json& responseDict() const { return responseDict_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Label>& startLabel() const { return startLabel_; }
    const std::shared_ptr<platform::Label>& endLabel() const { return endLabel_; }
    const std::shared_ptr<platform::Label>& label21() const { return label21_; }
    const std::shared_ptr<platform::Label>& label22() const { return label22_; }
    const std::shared_ptr<platform::Label>& label23() const { return label23_; }
    const std::shared_ptr<platform::Label>& label3() const { return label3_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    bool isLoading() const { return counts_.isBusy() || range_.isBusy(); }

private:
    void buildCells();
    void showCounts();
    void openPicker(const char* showId);

    int32_t flag_ = 0;
    platform::Json responseDict_ = platform::Json::object();
    std::string starttime_;
    std::string endtime_;
    bool isSearched_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    platform::TableViewCell::Ptr tablecell1_;
    platform::TableViewCell::Ptr tablecell2_;
    platform::TableViewCell::Ptr tablecell3_;
    std::shared_ptr<platform::Label> startLabel_;
    std::shared_ptr<platform::Label> endLabel_;
    std::shared_ptr<platform::Label> label21_;
    std::shared_ptr<platform::Label> label22_;
    std::shared_ptr<platform::Label> label23_;
    std::shared_ptr<platform::Label> label3_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::ProgressHud> countsHud_;
    std::shared_ptr<platform::ProgressHud> rangeHud_;
    // The counts and the range are separate requests: a range asked for while
    // the counts load does not drop them.
    RequestSlot counts_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot range_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
