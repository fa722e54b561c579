#pragma once
// Which frames of a web socket the peer's program has read. A web-socket
// endpoint answers each Ping with a Pong carrying the Ping's payload, in the
// order it reads its frames, so a Pong proves the peer read every frame written
// before its Ping. The socket writes a Ping after each frame it tracks, its
// payload the running count of frames tracked so far; a Pong of count n tells
// the frames up to the n-th that they arrived (true), and a cut tells the rest
// they did not (false).
//
// So nothing is told true that the peer's program had not read (unless the
// peer answers Pings it never read, which costs only its own messages), and
// what a cut repeats is what the peer read after the last Pong that came back:
// the frame whose Ping it had not read yet, and those whose Pongs were on the
// way. A Pong that names no Ping written (an idle ping's empty one, a count
// already answered or not yet written, anything else) proves nothing. Only
// frames outstanding are kept: each leaves once it has been told.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs::service {

class PingAcknowledgements {
public:
    using Told = std::function<void(bool acknowledged)>;

    // A tracked frame has been written whole; `told` hears of it. Returns the
    // payload of the Ping to write next.
    std::string wrote(Told told);
    // A Pong of `payload` came: the frames it proves read leave, oldest first,
    // and are returned for telling (true).
    std::vector<Told> ponged(std::string_view payload);
    // The socket ended: every frame still outstanding leaves, to be told false.
    std::vector<Told> cut();

    size_t outstanding() const { return frames_.size(); }

private:
    std::uint64_t written_ = 0; // tracked frames written, each followed by its Ping
    std::deque<Told> frames_; // the outstanding ones, oldest first: written_ - frames_.size() were read
};

} // namespace hs::service
