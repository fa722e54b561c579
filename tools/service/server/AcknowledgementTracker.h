#pragma once
// Which frames of a connection the peer's TCP has acknowledged. The connection
// keeps a running count of the bytes it has handed to the kernel and, for each
// frame, where it ends in that count; the kernel says how many bytes it still
// holds unacknowledged (on Linux, SIOCOUTQ), so the acknowledged count is the
// bytes written less those. A frame is told true once its last byte is
// acknowledged, false when the connection is cut before that.
//
// Bytes the kernel holds that were never counted here (a control frame, the
// upgrade's answer) can only make a frame's acknowledgement later, never early.
// Only frames outstanding are kept: each leaves once it has been told.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace hs::service {

class AcknowledgementTracker {
public:
    using Told = std::function<void(bool acknowledged)>;

    // A frame of `bytes` has been handed whole to the kernel; `told` hears of it.
    void wrote(std::uint64_t bytes, Told told);
    // The kernel holds `unacknowledged` bytes yet: the frames acknowledged by
    // now leave, oldest first, and are returned for telling (true).
    std::vector<Told> acknowledged(std::uint64_t unacknowledged);
    // The connection is cut: every frame still outstanding leaves, to be told false.
    std::vector<Told> cut();

    bool outstanding() const { return !frames_.empty(); }
    std::uint64_t written() const { return written_; }

private:
    struct Frame {
        std::uint64_t end = 0; // in the running count of bytes written
        Told told;
    };
    std::uint64_t written_ = 0;
    std::deque<Frame> frames_;
};

} // namespace hs::service
