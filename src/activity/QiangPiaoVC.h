#pragma once
// "抢票": the events with tickets (type 1), narrowed by a date and a place
// picked on the shared sheets; each row counts down to its grabbing and grabs
// a ticket from its button; a tap opens the venue page. Only the first page
// (25 events) is asked for.
#include "clients/activity/ActCitiesInfo_sq.h"
#include "clients/activity/ActInfo_sq.h"
#include "activity/QiangPiaoCell.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "core/ServiceResult.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class QiangPiaoVC : public HuoDongBaseVC,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public QiangPiaoCellDelegate {
public:
    static constexpr const char* kTitle = "抢票";
    static constexpr const char* kAll = "全部";
    static constexpr const char* kDateShowId = "QiangPiaoVC";
    // The service's refusal of a second ticket of one event.
    static constexpr const char* kAlreadyGrabbed = "您已抢到本场的票";
    static constexpr const char* kDatePickerTitle = "切换日期";
    static constexpr const char* kPlacePickerTitle = "切换地点";
    static constexpr long long kTicketEventType = 1;
    static constexpr long long kPageSize = 25;
    static constexpr double kRowHeight = 84;

    QiangPiaoVC();
    ~QiangPiaoVC() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void loadNetWork();
    void headerRereshing() override;
    void selectDate();
    void selectPlace();
    void monthChanged(const platform::Notification& notification);
    void placeChanged(const platform::Notification& notification);
    void qpDownWithTag(long long tag) override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& spaceLabel() const { return spaceLabel_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Button>& dateButton() const { return dateButton_; }
    const std::shared_ptr<platform::Button>& placeButton() const { return placeButton_; }
    const std::string& timeValue() const { return timeValue_; }
    const std::string& cityId() const { return cityId_; }
    const std::optional<std::vector<ActCitiesInfo_sq>>& placeArray() const { return placeArray_; }
    const std::vector<ActInfo_sq>& actListArray() const { return actListArray_; }
    // A grab has been sent and its answer has not been handled yet.
    bool grabbing() const { return grab_.isBusy(); }

private:
    // Reloads for a changed filter through the pull-down header.
    void reloadForFilter();
    std::shared_ptr<platform::Button> filterButton(
        const platform::Rect& frame, std::shared_ptr<platform::Label> label);

    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> spaceLabel_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Button> dateButton_;
    std::shared_ptr<platform::Button> placeButton_;
    std::string timeValue_;
    std::optional<std::vector<ActCitiesInfo_sq>> placeArray_;
    std::vector<ActInfo_sq> actListArray_;
    std::string cityId_ = "0";
    // The shared sheets answer by broadcast: only answers to this screen's own
    // opening of a sheet are taken.
    bool awaitingDate_ = false;
    bool awaitingPlace_ = false;
    RequestSlot cities_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot events_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot grab_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot mine_{RequestSlot::Policy::ReplaceRunning};
    // Events the user holds a ticket of (from the user's tickets and each grab).
    std::set<std::string> grabbedEvents_;
    void grabAnswered(const std::string& eventId, const ServiceResult<HuoDongUsual_sq>& result);
};

} // namespace hs
