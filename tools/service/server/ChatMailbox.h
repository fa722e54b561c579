#pragma once
// What the chat hub keeps in the store. A message's frame is stored once, with a
// row per recipient; each device (a chat token) has a queue of the messages it
// has yet to receive, keyed by the device and the message, so that reading a
// device's next page reads that page and no more, however much its user holds.
//
// A message is queued for every device its recipient has when it is stored; a
// device, when it is first seen, gets what waits for its user then (stored and
// received by no device yet). A message leaves a device's queue when that
// device's program has read its frame (its socket's Pong said so).
#include "server/ServiceStore.h"

#include <string>
#include <vector>

namespace hs::service {

class ChatMailbox {
public:
    explicit ChatMailbox(ServiceStore& store) : store_(store) { }

    // Makes `token` a device of `userId` (once; later calls change nothing).
    bool addDevice(const std::string& token, long long userId);
    // Stores `frame` for each of `recipients` and queues it for each of their devices.
    bool store(const std::string& frame, const std::vector<long long>& recipients);

    struct Waiting {
        long long id = 0;
        std::string frame;
    };
    // The oldest `limit` messages the device `token` has yet to receive, oldest first.
    std::vector<Waiting> nextPage(const std::string& token, long long limit);
    // The messages `ids` have been read by the device `token`: they leave
    // its queue and count as received for their user.
    bool markDelivered(const std::string& token, const std::vector<long long>& ids);

private:
    ServiceStore& store_;
};

} // namespace hs::service
