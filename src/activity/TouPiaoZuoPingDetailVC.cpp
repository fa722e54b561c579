/*
 * Adds a vote button to the work detail and sends the vote for the shown work's id. A tap starts
 * the request in vote_, and its answer goes to voted, which updates the count label and shows a
 * toast.
 */
#include "activity/TouPiaoZuoPingDetailVC.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cstdlib>

namespace hs {

TouPiaoZuoPingDetailVC::TouPiaoZuoPingDetailVC(WorkInfo_sq info)
    : ZuoPingDetailBase(std::move(info))
{
}

void TouPiaoZuoPingDetailVC::addButtons(platform::View& box, double top)
{
    // 36 is two margins and a gap of 12 each. In a box 336 wide a half is 150, so the button runs
    // from 174 to 324.
    const double width = (box.frame().width() - 36) / 2;
    voteButton_ = makeBoxButton(platform::Rect(24 + width, top, width, 34), kVoteTitle);
    voteButton_->addTarget(this, &TouPiaoZuoPingDetailVC::touPiaoBtnDown, platform::ControlEvent::TouchUpInside);
    voteButton_->setAccessibilityIdentifier("works-vote");
    box.addSubview(voteButton_);
}

void TouPiaoZuoPingDetailVC::touPiaoBtnDown()
{
    vote_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().postvoteWithWorkId(info().m_strWorkId, done); },
        [this](ServiceResult<HuoDongUsual_sq> result) { voted(result); });
}

// A failed call is only logged. With status 1, a list count of "12" becomes 13, and an empty one
// reads as 0 and becomes 1.
void TouPiaoZuoPingDetailVC::voted(const ServiceResult<HuoDongUsual_sq>& result)
{
    if (!result) {
        const auto& error = result.error();
        platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
        return;
    }
    // The base is the count the list gave, not the detail's.
    if (result.value().responseStatus == 1)
        piaoShuLabel()->setText(std::to_string(std::atoll(info().m_strWorkVotes.c_str()) + 1));
    showToast(result.value().m_strDesc.text());
}

} // namespace hs
