/*
 * Keeps written frames in order until a pong confirms them; wrote() returns the running count, and
 * a pong carrying it confirms every frame up to that one.
 */
#include "server/PingAcknowledgements.h"

#include <charconv>

namespace hs::service {

std::string PingAcknowledgements::wrote(Told told)
{
    frames_.push_back(std::move(told));
    return std::to_string(++written_);
}

std::vector<PingAcknowledgements::Told> PingAcknowledgements::ponged(std::string_view payload)
{
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(payload.data(), payload.data() + payload.size(), count);
    // With 7 written and 3 waiting, 4 are already read: "6" hands back two frames, while "4", "8"
    // or "6x" gives none.
    const std::uint64_t read = written_ - frames_.size();
    std::vector<Told> told;
    if (payload.empty() || error != std::errc() || end != payload.data() + payload.size() || count <= read
        || count > written_)
        return told;
    for (std::uint64_t frame = read; frame < count; ++frame) {
        told.push_back(std::move(frames_.front()));
        frames_.pop_front();
    }
    return told;
}

std::vector<PingAcknowledgements::Told> PingAcknowledgements::cut()
{
    std::vector<Told> told(std::make_move_iterator(frames_.begin()), std::make_move_iterator(frames_.end()));
    frames_.clear();
    return told;
}

} // namespace hs::service
