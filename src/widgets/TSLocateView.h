#pragma once
// The month sheet: picks a year and a month, optionally a day, or "全部", at
// the bottom of a caller's view, and answers through "MonthChangedNotification"
// with "yyyyMM", "yyyyMMdd", "全部", or "" when cancelled. A configuration runs
// only when its show identity differs from the last one's; hiding clears it.
#include "widgets/PickerSheet.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class TSLocateView : public PickerSheet {
public:
    static constexpr const char* kMonthChangedNotification = "MonthChangedNotification";
    static constexpr const char* kAllRow = "全部";
    static constexpr int kFirstYear = 2001;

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

    // Hides and answers "".
    void cancel() override;
    void locate() override;

    // Is the year of the current year row a leap year.
    bool isRungYear() const;

    const std::vector<std::string>& provinces() const { return provinces_; }
    const std::vector<std::string>& cities() const { return cities_; }
    const std::string& year() const { return Year_; }
    const std::string& month() const { return Month_; }
    const std::string& day() const { return Day_; }
    bool isShowDay() const { return isShowDay_; }
    bool isQuanBuItemSelected() const { return isQuanBuItemSelected_; }

    // --- the picker's data source and delegate
    int numberOfComponentsInPickerView(platform::PickerView&) override;
    int numberOfRowsInComponent(platform::PickerView&, int component) override;
    std::string titleForRow(platform::PickerView&, int row, int component) override;
    void didSelectRow(platform::PickerView&, int row, int component) override;

private:
    std::vector<std::string> provinces_;
    std::vector<std::string> cities_;
    std::string Year_;
    std::string Month_;
    std::string Day_;
    bool isShowDay_ = false;
    bool isQuanBuItemSelected_ = false;
    bool isShowAllBtn_ = false;
};

} // namespace hs
