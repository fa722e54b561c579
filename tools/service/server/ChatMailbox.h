#pragma once
// What the chat hub keeps in the store. A message's frame is stored once, with a
// row per recipient; each device (a chat token) keeps a position in its user's
// messages: the last one it has received. The devices of a user share the
// user's rows, so storing a message writes its rows once however many devices
// the user has, and a device's sign-in writes one row however many messages
// wait; reading a device's next page reads that page and no more.
//
// A device, when it is first seen, starts before the first message of its user
// that no device has received yet (what waits for the user then), so it gets
// that and everything stored after it. Its position moves past a message once
// the device's program has read its frame (its socket's Pong said so), and the
// message then counts as received for its user. Messages are received in order
// by every device, so what the user's devices have received is always the
// user's oldest messages: where a new device starts leaves out only what some
// device has.
//
// A device has an id of its own besides its token, which it keeps when a new
// token takes the former's place. A message a user sends is stored for the
// user too (its other devices get it), its row naming the sending device's
// id: that device passes over it in order, as if it had read it.
//
// A message a phone names by an id of its own (`isPhoneKey`) is stored once for
// its sender: the id is kept with the sender in the same transaction (table
// chat_sent, each sender's newest kSentKeysKept), so a copy the phone sends
// again, not having heard that the first was stored, is told stored and kept
// no second time, also after the service restarted.
#include "server/ServiceStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hs::service {

class ChatMailbox {
public:
    // Makes the index that finds a frame's rows (for dropping a frame nobody
    // needs any more) if the store has none yet.
    explicit ChatMailbox(ServiceStore& store);

    // Makes `token` a device of `userId` (once; later calls change nothing). With
    // `former`, an earlier chat token of the same user whose row is still kept
    // (ServiceStore::kEndedTokenKept), the device is that one signed in again: it
    // takes the former's place, and the former token ends.
    // `former` may also be the hex SHA-1 digest of that token, which a phone
    // keeps past a sign-out (it opens nothing: ended or not, a digest is no token).
    bool addDevice(const std::string& token, long long userId, const std::string& former = {});
    // The token of the device of `userId` that `name` names (its token, or the
    // hex SHA-1 digest of it), "" when none. A user has few devices at once.
    std::string deviceNamed(const std::string& name, long long userId);
    // Each sender's newest ids of phones' messages kept: far more than a phone
    // sends without hearing back (its outbox's unanswered messages).
    static constexpr long long kSentKeysKept = 4096;
    // Whether `key` is a phone's own id for a message (32 hex digits), unique
    // to it: an earlier phone names a message by its store's row, which another
    // phone of the user, or the same one later, may give again.
    static bool isPhoneKey(const std::string& key);
    // Whether the sender stored a message it named `key` (a phone's id) already.
    bool storedBefore(long long senderId, const std::string& key);

    enum class Stored { Stored, StoredBefore, Failed };
    // Stores `frame` for each of `recipients`: their devices will find it. When
    // the sender `senderId` is among them, its copy is marked as the sending
    // device's (`senderToken`) own: that device has the message already. With a
    // phone's id `key` (isPhoneKey), a message the sender stored under it already
    // is not stored again (StoredBefore). Nothing is stored (Failed) when the
    // sender is among the recipients and `senderToken` has no device row (its
    // place moved to a newer token): its own copy could not be marked its own.
    Stored store(const std::string& frame, const std::vector<long long>& recipients, long long senderId = 0,
        const std::string& senderToken = {}, const std::string& key = {});
    // What storing a frame of `frameBytes` for `recipients` takes on disk: the
    // frame's row once (its share of a page, whole overflow pages beyond), and a
    // row with its index entries per recipient. What the day's quota counts.
    std::uint64_t storedBytes(size_t frameBytes, size_t recipients);

    struct Waiting {
        long long id = 0;
        std::string frame;
        bool own = false; // the device sent it itself: passed over, not sent back
    };
    // The oldest `limit` messages the device `token` has yet to receive, oldest first.
    std::vector<Waiting> nextPage(const std::string& token, long long limit);
    // The device `token` of `userId` has read its messages up to `lastId`: its
    // position moves past them and they count as received for the user (also
    // when the device has been dropped meanwhile). The user's rows that every
    // device with a live token has read go, and so do frames no row needs: no
    // device reads them again (a new device starts at what no device received).
    bool markDelivered(const std::string& token, long long userId, long long lastId);

private:
    // Rows of `userId` read by all its devices whose token lives or ended within
    // the time a device may sign in again, and the frames only they needed.
    bool pruneRead(long long userId);

    ServiceStore& store_;
    long long pageSize_ = 4096;
};

} // namespace hs::service
