#pragma once
// "精彩瞬间": the highlights events (event type 2), filtered by a start and an
// end date picked on the shared date sheet ("全部" for no limit). Choosing the
// date a filter holds already asks nothing; "全部" always reloads. Only the
// first page (25 events) is asked for; a tap opens the event's highlights.
#include "clients/activity/ActInfo_sq.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
struct Notification;
class ProgressHud;
} // namespace platform

namespace hs {

class JingCaiShunJian : public HuoDongBaseVC,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "精彩瞬间";
    static constexpr const char* kAll = "全部";
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kNoDataAlert = "暂无数据！";
    static constexpr const char* kDatePickerTitle = "切换日期";
    static constexpr const char* kStartId = "jingCaiShunJian_STARTTIMEVALUE";
    static constexpr const char* kEndId = "jingCaiShunJian_TIMEVALUE";
    static constexpr long long kHighlightsType = 2;
    static constexpr long long kPageSize = 25;
    static constexpr double kRowHeight = 90;

    JingCaiShunJian();
    ~JingCaiShunJian() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void selectPlace(); // the start date
    void selectDate(); // the end date
    void monthChanged(const platform::Notification& notification);
    void headerRereshing() override;
    void loadJSCJList();
    // Takes the progress overlay off the screen.
    void removeView();

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const std::string& startTimeValue() const { return startTimeValue_; }
    const std::string& timeValue() const { return timeValue_; }
    const std::vector<ActInfo_sq>& actListArray() const { return actListArray_; }
    const std::shared_ptr<platform::Label>& spaceLabel() const { return spaceLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Button>& startButton() const { return startButton_; }
    const std::shared_ptr<platform::Button>& endButton() const { return endButton_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

private:
    void openSheet(const char* showId, const std::string& value);
    std::shared_ptr<platform::Button> filterButton(const platform::Rect& frame, const std::string& caption,
        const std::shared_ptr<platform::Label>& label);

    std::string startTimeValue_;
    std::string timeValue_;
    std::string cityId_ = "0";
    std::string locateViewId_ = kEndId;
    // The shared sheet answers by broadcast: only an answer to this screen's own opening is taken.
    bool awaitingDate_ = false;
    std::vector<ActInfo_sq> actListArray_;
    std::shared_ptr<platform::Label> spaceLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Button> startButton_;
    std::shared_ptr<platform::Button> endButton_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ProgressHud> loadingView_;
    RequestSlot events_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
