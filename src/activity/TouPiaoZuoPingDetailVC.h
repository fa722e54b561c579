#pragma once
// "投票作品详情": a work's detail with the vote button. A vote the server
// counts shows the list's count plus one; every answer shows the server's
// description. The button stays enabled and the server decides about repeated
// votes; only a tap while a vote is on its way sends nothing more.
#include "activity/ZuoPingDetailBase.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "core/ServiceResult.h"

namespace hs {

class TouPiaoZuoPingDetailVC : public ZuoPingDetailBase {
public:
    static constexpr const char* kTitle = "投票作品详情";
    static constexpr const char* kVoteTitle = "投票";

    explicit TouPiaoZuoPingDetailVC(WorkInfo_sq info);

    void touPiaoBtnDown();
    const std::shared_ptr<platform::Button>& voteButton() const { return voteButton_; }

protected:
    std::string screenTitle() const override { return kTitle; }
    void addButtons(platform::View& box, double top) override;

private:
    std::shared_ptr<platform::Button> voteButton_;
    RequestSlot vote_{RequestSlot::Policy::RefuseWhileBusy};
    void voted(const ServiceResult<HuoDongUsual_sq>& result);
};

} // namespace hs
