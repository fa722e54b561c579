#pragma once
// The chat server: its HTTP calls (sign-in, class groups with members, attachment
// uploads) and its web socket. A socket logs in with the chat token; a sent
// message is stored once (its frame) with a row per recipient, and pushed at
// once to every logged-in socket of each recipient.
//
// A chat sign-in ("api/login", or the root's form) names the user by a key and
// proves it with a live service session token of that user in "token"; without
// it no chat token is issued.
//
// Delivery is kept per device, a device being a chat token (one chat sign-in):
// a token receives everything sent to its user after it was issued, and what
// was waiting for the user then (received by no device yet). A sign-in that
// names the device's earlier chat token, or its hex SHA-1 digest, in "device" (a
// field the client adds, which a server that does not know it passes over), live
// or ended within
// ServiceStore::kEndedTokenKept, is the same device: the new token goes on from
// the earlier one's place, so a device whose token ended misses nothing the
// user's other devices read meanwhile, and the earlier token ends. So the
// waiting messages stay the user's: a client that restarts (and signs in anew)
// gets what arrived while it was away. A chat sign-in is one of its user's
// writes (UsageQuota::chargeWrite). A second concurrent login of one user is
// logged, at the console's rate for lines a caller causes at will. A sign-out
// ("api/logout" with the chat token) ends the token: its sockets are told, and
// its device's place stays for the user's next sign-in naming it.
//
// A message a user sends goes to the user's other devices too, filed under
// whom it was sent to (the frame's "to"); the sending device is not sent its
// own (ChatMailbox). A message the hub does not take is answered "send-failed"
// with why, naming the message by the "msg_id" its sender gave it; one it has
// stored (or had stored: a copy sent again under a phone's own id,
// ChatMailbox::isPhoneKey, is stored once) is answered "send-success" naming it
// so, and only then does the phone show it sent.
//
// A device reads on one socket, its newest: a login of the device's token
// closes its earlier sockets (a phone whose network vanished without a reset
// leaves one open and silent), so what the old one had under way is told not
// read at once and goes on on the new one. A socket whose token has ended
// (dropped for the user's newer sign-ins, or expired) is sent "auth-failed",
// which the client answers by signing in anew, and is closed once that frame
// is read (or at the front's wait for a Pong): it is checked when a chat
// sign-in of its user is issued, when a message is to go to it, and at each
// frame it sends.
//
// A device's messages go out a page at a time, as its socket drains: the next
// page is read only when every frame of the previous one has been told read or
// has failed. A message counts as received (by the device, and for the user)
// once the device's program has read its frame, which the front learns from the
// Pong of a Ping written after it (WebSocketPeer::send), so what a cut leaves
// unanswered waits for the device's next socket: a cut loses nothing, and
// repeats what the device read after its last Pong reached the service, each
// delivered frame named by its row in the user's messages ("msg_id"), so that
// the phone stores a repeat once. A
// device signing in while a message is on its way to another device of the
// user, not yet answered for, gets it too. A socket that stops reading, or reads
// but answers no Ping, is closed by the front with nothing lost of what was not
// answered for.
#include "server/ChatMailbox.h"
#include "server/ServiceContext.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace hs::service {

class ChatHub {
public:
    explicit ChatHub(ServiceContext& context) : context_(context) { }

    ServiceReply handle(const ServiceRequest& request);
    void received(const std::shared_ptr<WebSocketPeer>& peer, const std::string& text);
    void closed(const std::shared_ptr<WebSocketPeer>& peer);
    // Sockets logged in as `userId` now.
    size_t socketsOf(long long userId);
    // Chat tokens of `userId` were ended outside the hub (a password change):
    // its sockets on them are told and closed, as at a sign-out.
    void tokensEnded(long long userId);

private:
    struct Login {
        long long user = 0;
        std::string token;
        unsigned long long order = 0; // later logins are higher
    };
    // A device whose sockets are logged in: a page under way, and whether more
    // may have come meanwhile.
    struct Device {
        bool sending = false;
        bool again = false;
    };

    platform::Json groups(long long userId);
    // `user` when `sessionToken` is a live service session of that user, else nothing.
    std::optional<Row> provenUser(std::optional<Row> user, const std::string& sessionToken);
    // A new chat token of `userId`: a new device, or with `former` (the device's
    // earlier chat token, the sign-in's "device") the same device going on.
    std::string issueChatToken(long long userId, const std::string& former = {});
    // Answers the socket's login ("auth-success") and makes it the newest of its
    // device, in that order, so that its first frame is the answer.
    void login(const std::shared_ptr<WebSocketPeer>& peer, long long userId, const std::string& token);
    void deliverPending(long long userId);
    // Sends the device `token` of `userId` its next page when none is under way
    // (on its newest socket), under mutex_.
    void sendNextPageLocked(const std::string& token, long long userId);
    // A page on its way. The frames read are its first ones (a Pong proves every
    // frame before its Ping read): what was read is recorded every
    // kRecordEvery frames as they are told read, so that a service killed
    // meanwhile repeats few, and the rest once every frame has been heard of.
    struct PageUnderWay {
        static constexpr size_t kRecordEvery = 16;
        std::string token;
        long long user = 0;
        std::vector<long long> ids; // in the order sent
        std::vector<bool> own; // by index: the device sent it itself, and is not sent it
        std::mutex mutex;
        size_t read = 0; // the first `read` frames were told read
        size_t recorded = 0; // of those, the store has the first `recorded`
        size_t answers = 0;
        // The device's own messages right after those read count as read.
        void passOwn()
        {
            while (read < ids.size() && own[read])
                ++read;
        }
    };
    // Hears what the `index`-th frame of `page` did.
    void heard(PageUnderWay& page, size_t index, bool wasRead);
    // Records the page's frames read and not yet recorded, under the page's
    // mutex; false when the store could not.
    bool recordRead(PageUnderWay& page);
    void pageEnded(PageUnderWay& page);
    // Lets the socket go: it no longer counts as logged in, nor its device when
    // it was the device's last and no page of it is under way, under mutex_.
    void forgetSocketLocked(const std::shared_ptr<WebSocketPeer>& peer);
    // Sends "auth-failed" to every socket of `userId` whose token has ended and
    // lets it go (it closes once the frame is read), under mutex_.
    void dismissEndedTokensLocked(long long userId);
    // Stores and delivers a chat message of `senderId` from its device `senderToken`,
    // or answers the socket "send-failed" with why.
    void send(const std::shared_ptr<WebSocketPeer>& from, const platform::Json& frame, long long senderId,
        const std::string& senderToken);

    ServiceContext& context_;
    ChatMailbox mailbox_{context_.store};
    std::mutex mutex_;
    std::map<WebSocketPeer*, Login> users_; // signed-in sockets
    std::map<long long, std::set<std::shared_ptr<WebSocketPeer>>> peers_;
    std::map<std::string, Device> devices_; // by chat token
    unsigned long long logins_ = 0;
};

} // namespace hs::service
