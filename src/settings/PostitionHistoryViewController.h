#pragma once
// Where one child was reported during one day: a pin per position with its
// report time and a line through the positions in reply order. It opens on
// today; "时间" picks another day on the day sheet. The day asked for last is
// the one shown: an answer for a day asked for before it is dropped.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"
#include "settings/Place.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
struct Notification;
} // namespace platform

namespace hs {

class MapView;

class PostitionHistoryViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "轨迹";
    static constexpr const char* kDayButtonTitle = "时间";
    static constexpr const char* kLoadingText = "正在加载";
    static constexpr const char* kEmptyText = "暂无历史轨迹数据";
    static constexpr const char* kDaySheetId = "PostitionHistoryDay";

    explicit PostitionHistoryViewController(std::string child_dn = {});
    ~PostitionHistoryViewController() override;

    void setChild_dn(const std::string& childDn) { child_dn_ = childDn; }
    const std::string& child_dn() const { return child_dn_; }

    void viewDidLoad() override;

    // "<child number>|<yyyy-MM-dd>|20", the day in the device's time zone.
    static std::string requestText(const std::string& childDn, double date);
    // Loads and shows the child's positions of the day of `date`.
    void getHistoryPosition(const std::string& childDn, double date);
    // The "时间" button: the day sheet, opened on the day shown.
    void history();

    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    const std::vector<Place>& arrayList() const { return arrayList_; }
    // The day last asked for, "yyyyMMdd".
    const std::string& day() const { return day_; }

    // The day sheet's answer: "取消" changes nothing, "确定" loads the day chosen.
    void DatePickerDoneClick(const platform::Notification& notification);

private:

    std::string child_dn_;
    std::string day_;
    bool awaitingDay_ = false;
    std::shared_ptr<MapView> mapView_;
    std::vector<Place> arrayList_;
    std::shared_ptr<platform::ProgressHud> hud_;
    RequestSlot history_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
