#pragma once
// The process-wide outbox of chat messages: what a person sends goes in here and
// stays (on disk, in the outbox store) until the chat service has said it stored
// it ("send-success"; IMClient then moves it to the message store). A picture or
// voice message is uploaded first; a message goes out only while the session is
// logged in. What waits, also what went out on a connection that ended before
// the service answered, is sent (again) when the session logs in (also after a
// restart of the program), all of it in one write; the service stores a copy
// sent again once, by the phone's id for it. An upload that fails, or a refusal
// of the service, marks its message failed until it is retried. A refused chat sign-in ("kReLogin") leaves what waits waiting:
// its alert tells the person that it goes out after the login, which the session
// keeps trying. An entry goes out, and is stored, only in a session of the login
// name that queued it (an upload that answers after another user signed in
// keeps its address for its own user's next login). None of this depends
// on a screen: conversation screens read the outbox for their chat and reload on
// `kOutboxChanged` and "IMReloadMsgList" (posted with each message the service stored).
#include "clients/chat/ChatOutboxDB.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/ObserverToken.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Image;
struct NetError;
} // namespace platform

namespace hs {

class IMClient;

class ChatOutbox {
public:
    static constexpr const char* kOutboxChanged = "IMOutboxChanged";

    // The outbox of the process, over `IMClient::sharedClient()`, made on first use.
    static ChatOutbox& shared();
    explicit ChatOutbox(IMClient& client);
    ~ChatOutbox();
    ChatOutbox(const ChatOutbox&) = delete;
    ChatOutbox& operator=(const ChatOutbox&) = delete;

    // Each keeps the message (of the signed-in login name) and starts it on its
    // way; the entry's uid, or nothing when it could not be kept.
    std::optional<long long> sendText(ChatDetailInfo info);
    // The picture is written to a file of the outbox first, so it outlives the program.
    std::optional<long long> sendPicture(ChatDetailInfo info, const platform::Image& picture);
    // The voice file stays until the message went out.
    std::optional<long long> sendVoice(ChatDetailInfo info, const std::string& filePath, double seconds);
    // A failed message on its way again, stamped with the time of the retry.
    void retry(long long uid);
    // What waits in one conversation of the signed-in login name (see ChatOutboxDB::conversation).
    std::vector<ChatOutboxDB::Entry> conversation(const std::string& contactId, const std::string& groupId);
    // Drops one conversation's waiting messages with their files.
    void discardConversation(const std::string& contactId, const std::string& groupId);
    // Starts every waiting message of the signed-in login name.
    void flush();

    // The stored content of a voice message: "<seconds with one decimal>,<address>".
    static std::string voiceContent(double seconds, const std::string& url);

private:
    std::optional<long long> keep(ChatOutboxDB::Entry entry);
    void process(const ChatOutboxDB::Entry& entry);
    void uploaded(long long uid, const std::optional<platform::Json>& reply, bool failed);
    void deliver(const std::vector<ChatOutboxDB::Entry>& entries);
    void changed();

    IMClient& client_;
    ChatOutboxDB store_;
    std::set<long long> uploading_;
    platform::ObserverToken loggedIn_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace hs
