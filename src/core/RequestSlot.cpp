/*
 * Numbers the requests of one slot, so that a ticket counts only while its number is the current
 * one.
 */
#include "core/RequestSlot.h"

namespace hs {

RequestSlot::RequestSlot(Policy policy) : policy_(policy), state_(std::make_shared<State>()) { }

RequestSlot::~RequestSlot()
{
    cancel();
}

void RequestSlot::Ticket::track(platform::HttpRequestOperation::Ptr operation) const
{
    auto slot = state_.lock();
    if (slot && slot->current == id_)
        slot->operation = std::move(operation);
}

std::optional<RequestSlot::Ticket> RequestSlot::begin()
{
    if (isBusy()) {
        if (policy_ == Policy::RefuseWhileBusy)
            return std::nullopt;
        cancel();
    }
    // cancel() leaves last alone, so a dropped number is not reissued: after 1 comes 2.
    state_->current = ++state_->last;
    return Ticket(state_, state_->current);
}

void RequestSlot::cancel()
{
    // Cleared first, so a callback run by operation->cancel() already finds its ticket stale.
    state_->current = 0;
    if (auto operation = std::move(state_->operation))
        operation->cancel();
}

} // namespace hs
