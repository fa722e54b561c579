#pragma once
// "投票": the pupils' works of the activities, two to a row, narrowed by an
// activity, a work type and a place chosen on the shared list sheet ("全部",
// id "0", first in each). A tap opens the work with its vote button; "搜索"
// opens the works search. The works load again every time the screen shows.
#include "activity/ZuoPingListVC.h"
#include "clients/activity/ActCitiesInfo_sq.h"
#include "clients/activity/ActsInfo_sq.h"
#include "clients/activity/ActtypesInfo_sq.h"
#include "core/RequestSlot.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class TouPiaoVC : public ZuoPingListVC {
public:
    static constexpr const char* kTitle = "投票";
    static constexpr const char* kSearchTitle = "搜索";
    static constexpr long long kPageSize = 1000;

    TouPiaoVC();
    ~TouPiaoVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The "搜索" button of the bar, which runs doSearch.
    void setRightNavItem();
    void doSearch();
    void loadHuoType();
    void loadZuoPingType();
    void loadZuoPingList();
    void headerRereshing() override;
    void huoDongTypeBtnDown();
    void zuoPingTypeBtnDown();
    void selectPlace();
    void huodongChanged(const platform::Notification& notification);
    void zuopingTypeChanged(const platform::Notification& notification);
    void placeChanged(const platform::Notification& notification);

    const std::string& eventTypeId() const { return eventTypeId_; }
    const std::string& zuopingTypeId() const { return zuopingTypeId_; }
    const std::string& cityId() const { return cityId_; }
    const std::optional<std::vector<ActsInfo_sq>>& huodongArray() const { return huodongArray_; }
    const std::vector<ActtypesInfo_sq>& zuipingTypeArray() const { return zuipingTypeArray_; }
    const std::vector<ActCitiesInfo_sq>& placeArray() const { return placeArray_; }
    const std::shared_ptr<platform::Label>& huoDongLabel() const { return huoDongLabel_; }
    const std::shared_ptr<platform::Label>& zuopingTypeLabel() const { return zuopingTypeLabel_; }
    const std::shared_ptr<platform::Label>& dishiLabel() const { return dishiLabel_; }
    const std::shared_ptr<platform::Button>& huoDongButton() const { return huoDongButton_; }
    const std::shared_ptr<platform::Button>& zuopingTypeButton() const { return zuopingTypeButton_; }
    const std::shared_ptr<platform::Button>& placeBtn() const { return placeBtn_; }

protected:
    void openWork(const WorkInfo_sq& work) override;

private:
    // `button` (a plain one when none is given) laid out as a filter showing `label`.
    std::shared_ptr<platform::Button> filterButton(double x, double width,
        const std::shared_ptr<platform::Label>& label, std::shared_ptr<platform::Button> button = nullptr);

    std::optional<std::vector<ActsInfo_sq>> huodongArray_;
    std::vector<ActtypesInfo_sq> zuipingTypeArray_;
    std::vector<ActCitiesInfo_sq> placeArray_;
    std::string eventTypeId_ = "0";
    std::string zuopingTypeId_ = "0";
    std::string cityId_ = "0";
    std::shared_ptr<platform::Label> huoDongLabel_;
    std::shared_ptr<platform::Label> zuopingTypeLabel_;
    std::shared_ptr<platform::Label> dishiLabel_;
    std::shared_ptr<platform::Button> huoDongButton_;
    std::shared_ptr<platform::Button> zuopingTypeButton_;
    std::shared_ptr<platform::Button> placeBtn_;
    RequestSlot acts_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot types_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot cities_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot works_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
