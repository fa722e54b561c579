#pragma once
// The month sheet: picks a year and a month, optionally a day, or "全部", at
// the bottom of a caller's view, and answers through "MonthChangedNotification"
// with "yyyyMM", "yyyyMMdd", "全部", or "" when cancelled. A configuration runs
// only when its show identity differs from the last one's; hiding clears it.
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class TSLocateView : public platform::View,
                     public platform::PickerViewDataSource,
                     public platform::PickerViewDelegate {
public:
    static constexpr const char* kMonthChangedNotification = "MonthChangedNotification";
    static constexpr const char* kAllRow = "全部";
    static constexpr int kFirstYear = 2001;
    static constexpr double kSheetHeight = 260;
    static constexpr double kTransitionDuration = 0.3;

    // The shared sheet, kept for the life of the process.
    static const std::shared_ptr<TSLocateView>& getInstance();

    TSLocateView();
    // A separate sheet, configured at once with show identity "00".
    TSLocateView(const std::string& title, const std::string& date, std::weak_ptr<void> delegate);
    ~TSLocateView() override;

    // `date` is "" (today, with the "全部" row chosen), "yyyyMM" or "yyyyMMdd";
    // the day column shows exactly for the last form. Any other text counts as "".
    void configDataWithTitle(const std::string& title, const std::string& date, std::weak_ptr<void> delegate,
        const std::string& showId);
    // Offer "全部" as first year row at the next configuration.
    void setIsShowAllBtn(bool on) { isShowAllBtn_ = on; }
    bool isShowAllBtn() const { return isShowAllBtn_; }

    void showInView(platform::View& view, int contentOffset);
    // As cancel.
    void hidden();
    void cancel();
    void locate();

    // Is the year of the current year row a leap year.
    bool isRungYear() const;

    const std::vector<std::string>& provinces() const { return provinces_; }
    const std::vector<std::string>& cities() const { return cities_; }
    const std::string& year() const { return Year_; }
    const std::string& month() const { return Month_; }
    const std::string& day() const { return Day_; }
    bool isShowDay() const { return isShowDay_; }
    bool isQuanBuItemSelected() const { return isQuanBuItemSelected_; }
    bool isCurrentShow() const { return isCurrentShow_; }
    const std::string& showIdForSelf() const { return showIdForSelf_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::PickerView>& locatePicker() const { return locatePicker_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<platform::Button>& locateButton() const { return locateButton_; }

    // --- the picker's data source and delegate
    int numberOfComponentsInPickerView(platform::PickerView&) override;
    int numberOfRowsInComponent(platform::PickerView&, int component) override;
    std::string titleForRow(platform::PickerView&, int row, int component) override;
    void didSelectRow(platform::PickerView&, int row, int component) override;

private:
    void buildLayout();
    void hide();

    std::vector<std::string> provinces_;
    std::vector<std::string> cities_;
    std::string Year_;
    std::string Month_;
    std::string Day_;
    bool isShowDay_ = false;
    bool isQuanBuItemSelected_ = false;
    bool isCurrentShow_ = false;
    std::string showIdForSelf_;
    bool isShowAllBtn_ = false;
    std::weak_ptr<void> delegate_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::PickerView> locatePicker_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::shared_ptr<platform::Button> locateButton_;
    // Lends the picker a weak handle on this sheet as its data source and delegate.
    std::shared_ptr<int> pickerAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
