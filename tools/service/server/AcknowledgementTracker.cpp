#include "server/AcknowledgementTracker.h"

namespace hs::service {

void AcknowledgementTracker::wrote(std::uint64_t bytes, Told told)
{
    written_ += bytes;
    frames_.push_back({written_, std::move(told)});
}

std::vector<AcknowledgementTracker::Told> AcknowledgementTracker::acknowledged(std::uint64_t unacknowledged)
{
    // The kernel may hold more than was counted here (bytes written before or
    // beside the frames): then nothing counted is known to be acknowledged.
    const std::uint64_t acknowledgedBytes = unacknowledged >= written_ ? 0 : written_ - unacknowledged;
    std::vector<Told> told;
    while (!frames_.empty() && frames_.front().end <= acknowledgedBytes) {
        told.push_back(std::move(frames_.front().told));
        frames_.pop_front();
    }
    return told;
}

std::vector<AcknowledgementTracker::Told> AcknowledgementTracker::cut()
{
    std::vector<Told> told;
    for (auto& frame : frames_)
        told.push_back(std::move(frame.told));
    frames_.clear();
    return told;
}

} // namespace hs::service
