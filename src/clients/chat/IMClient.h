#pragma once
// The chat client: the chat server's HTTP calls (sign-in, class groups, the
// contact list that refills the contact store, attachment uploads, voice
// downloads) and the web-socket session on "kIMWebSocketURL" that logs in with
// the chat token, stores and announces received messages and pushed notices,
// answers heartbeats and sends chat messages.
//
// The session is a small state machine on the main loop. The connection is
// renewed every 60 seconds; a renewal closes and detaches the old connection, and
// events of any connection but the current one are ignored. The session is
// logged in from "auth-success" until the connection is renewed, closes or fails,
// or the server answers "auth-failed"; chat messages go out only while it is
// logged in (the outbox holds them until then). After a close the session
// reconnects with a back-off (1 s doubling to 60 s, reset by "auth-success"); a
// chat sign-in that fails, or is refused, is retried with the same back-off, and
// a refusal is shown once and posts "kReLogin". Every sign-in of a user names
// the device by the digest of the chat token it last had for that user, kept in
// the credential store, so a restart of the program, or the user's next sign-in
// after a sign-out (which has the service end the token), is the same device to
// the service. A
// message the service refuses ("send-failed", naming the message by the
// "msg_id" its frame carried) goes back to the outbox, failed with why; one the
// user sent from another phone is stored as sent. A received message is stored
// once: its socket reads the next frame only once this one has been handled (so
// the Pong after it leaves only once it is stored), and one the service sends
// again is known by its number ("msg_id"), kept with it in the store. Heartbeats are answered; no
// watchdog watches them, as the renewal replaces every connection within the
// 60 seconds a watchdog would wait.
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClientGroupList.h"
#include "clients/chat/IMClientToken.h"
#include "clients/chat/IMFriendList.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class WebSocket;
} // namespace platform

namespace hs {

class IMClient : public ServiceHttpClient {
public:
    static constexpr const char* kReloadMsgList = "IMReloadMsgList";
    static constexpr const char* kReLogin = "kReLogin";
    static constexpr const char* kChattingInTable = "kChattingInTable";
    static constexpr const char* kChattingInGroupUI = "kChattingInGroupUI";
    static constexpr const char* kChattingInUI = "kChattingInUI";
    // Posted with the client (`IMClient*`) when its session has logged in.
    static constexpr const char* kLoggedIn = "IMLoggedIn";
    // The credential-store key of the device's place at the chat service: the
    // hex SHA-1 digests of the device's last chat token and of the user it was
    // for, named in "device" at each sign-in of that user, so that a restart of
    // the program, or the user signing in again after a sign-out, is the same
    // device to the service and gets what the user's other phones read
    // meanwhile. Digests sign nobody in: the place outlives a sign-out, whose
    // end of the token the service is told (`signOut`).
    static constexpr const char* kDevicePlaceKey = "im_device_place";
    // Where an earlier version kept the token itself (one of the secrets every
    // sign-out forgets): still read, as a place, until then.
    static constexpr const char* kDeviceTokenKey = "im_device_token";
    // What a refusal that names no reason shows.
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr double kRenewalInterval = 60;
    static constexpr double kFirstReconnectDelay = 1;
    // How long a renewal waits for the old connection to write what it was given
    // before the new one opens anyway (the old one is then cut off).
    static constexpr double kDrainTimeout = 10;
    static constexpr double kLongestReconnectDelay = 60;
    // JPEG quality of a chat picture, as the other photo uploads: near zero the
    // person at the other end got blocks of colour.
    static constexpr double kPictureQuality = 0.2;
    static constexpr double kBannerDuration = 1;
    // Posted with the message (`ChatDetailInfo`) when the banner of a received
    // chat message is tapped; the older shell answers it with the chat screen.
    static constexpr const char* kBannerTapped = "TapReceivedNotification";

    using ErrorCallback = std::function<void(const platform::NetError& error)>;
    // The parsed reply, or the error (a reply that is no JSON is an error).
    using UploadCompletion = std::function<void(
        const std::optional<platform::Json>& reply, const std::optional<platform::NetError>& error)>;
    using DownloadCompletion = std::function<void(
        const std::optional<std::string>& path, const std::optional<platform::NetError>& error)>;

    // The notice a tapped "1001" (text page, type 0) or "1002" (web page, type 1) banner opens.
    struct PushNotice {
        std::string pushtitle;
        std::string content;
        std::string push_time;
        std::string requesturl;
        int pushMessageType = 0;
    };
    // The notice screen installs what presents the notice page (one call at
    // launch, `setPushNoticePresenter([](const PushNotice& n) { ... })`); until
    // then a tapped banner only logs.
    static void setPushNoticePresenter(std::function<void(const PushNotice& notice)> presenter);

    // The community-id lookups the session needs: refilling the table after a
    // contact list (teacher ids, parent ids, each "makeIds" text) and finding a
    // sender's community id for the banner's avatar. By default the community
    // client's table; tests put their own in its place.
    struct CommunityLookup {
        std::function<void(const std::string& teacherIds, const std::string& parentIds)> lookupIds;
        std::function<std::optional<std::string>(const std::string& chatUserId)> communityId;
    };
    static void setCommunityLookup(CommunityLookup lookup);

    // The one client of the process, made on first use.
    static IMClient& sharedClient();
    // Starts the renewal timer and clears the three chat-screen flags.
    IMClient();
    ~IMClient() override;

    // --- HTTP side ---
    // The key the chat lists sign in with: a teacher's ("type" "1") user id,
    // anyone else's name; nothing without a user record or a name.
    static std::optional<std::string> userKey();
    // "api/login" with the user's id and the stored service token as its proof;
    // the caller keeps the token (setImtoken). It names this device's place
    // ("device": the hex SHA-1 digest of the chat token it last had for the
    // user, which a server that does not know it passes over): `device` when
    // given, else the session's place (a screen's sign-in of the user signed
    // in), else the one kept for `userId`. The device signs in again, keeping
    // its place in the user's messages rather than start as a new one; the
    // service hands back its token when it is still live.
    Ptr loginWithId(const std::string& userId, std::function<void(const IMClientToken& token)> success,
        ErrorCallback failure, const std::string& device = {});
    Ptr getGroupList(const std::string& token, std::function<void(const IMClientGroupList& groups)> success,
        ErrorCallback failure);
    // Fetches the contact list and replaces the signed-in user's contacts with it
    // (one transaction on the database queue), then starts the community-id
    // lookup. `completed` runs on the main loop afterwards: true when the contacts
    // were replaced.
    Ptr getFriendList(const std::string& token, std::function<void(bool replaced)> completed = {});
    // Each id followed by a comma.
    static std::string makeIds(const std::vector<std::string>& ids);
    void uploadPicture(const platform::Image& image, UploadCompletion completion);
    // Reads the file on a background queue, then uploads it.
    void uploadAudio(const std::string& filePath, UploadCompletion completion);
    // A picture already written as a JPEG file, read and uploaded like a voice file.
    void uploadPictureFile(const std::string& filePath, UploadCompletion completion);
    // The local copy of a voice address in the temporary folder, when it holds data.
    static std::optional<std::string> checkSPXFile(const std::string& address);
    // The local copy at once when it exists, else fetched (http and https only).
    void downloadSPX(const std::string& address, DownloadCompletion completion);
    // The local file of an address: a hash of the whole address inside tmp, with
    // the address's file extension when it is a plain one.
    static std::string localFileFor(const std::string& address);

    // --- web-socket session ---
    const std::optional<std::string>& imtoken() const { return imtoken_; }
    void setImtoken(std::optional<std::string> token) { imtoken_ = std::move(token); }
    // Signs in to chat as `userId` and opens the session with the token; a failed
    // or refused sign-in is retried with the reconnect back-off for as long as
    // the client lives (or until another session starts). `answered` runs once,
    // after the first answer or failure.
    void startSession(const std::string& userId, std::function<void()> answered = {});
    // Ends the session for a sign-out: closes the connection, stops the renewal
    // and the reconnection, has the service end the chat token ("api/logout": it
    // opens nothing afterwards, for anyone), drops it and the user it signed in
    // as, and ignores sign-ins still on their way, so nothing is stored under the
    // next user. The next startSession starts afresh; the device's place stays
    // in the home for the same user's next sign-in.
    void signOut();
    // Opens a new connection (the renewal step); without a token it signs in
    // again when it knows the session's user, and opens nothing.
    void LoginIMServer();
    // A message on its way: the outbox's record of it and the phone's own id
    // for it (ChatOutboxDB::Entry::key).
    struct Outgoing {
        std::string key;
        ChatDetailInfo info;
    };
    // Writes the chat message frames of the login name `owner`'s messages, in
    // their order, while the session is logged in as `owner` (so what one user
    // queued never goes out from another user's account), and returns true;
    // otherwise nothing is sent. Nothing is stored: a message is stored, and
    // leaves the outbox, when the service answers "send-success" naming its id.
    bool sendMsgs(const std::vector<Outgoing>& messages, const std::string& owner);
    // One text frame on the current connection; nothing without one.
    void sendMessage(const std::string& text);
    // The chat message frame of a record, naming it in "msg_id" by the phone's
    // own id `key`, which the service's answer ("send-success" once it stored
    // the message, or "send-failed") gives back.
    static platform::Json messageFrame(
        const ChatDetailInfo& info, const std::string& loginName, const std::string& key);
    // The most of a text a banner's one line is given, in UTF-16 units.
    static constexpr std::size_t kMaxDetailLength = 200;
    // "[语音]", "[图片]" or the content itself, cut to kMaxDetailLength with "…".
    static std::string detailText(const std::string& content);

    // Handles one text frame as if the current connection received it (the
    // session's one entry for frames). A badly spelled character in it reads as
    // U+FFFD; a frame that is no JSON object, or nests deeper than
    // kMaxJsonNesting, is dropped, and every dropped frame is logged once with
    // why (never with its text).
    void handleFrame(const std::string& text) { received(generation_, text); }

    bool hasConnection() const { return socket_ != nullptr; }
    // From "auth-success" of the current connection until it ends or is renewed.
    bool isLoggedIn() const { return loggedIn_; }
    double reconnectDelay() const { return reconnectDelay_; }

private:
    void renew();
    void startRenewal();
    void retire();
    void connect();
    void drained(unsigned long drain);
    void signInAgain();
    void signedIn(const IMClientToken& token);
    // Names the device by `token` (its digest) from now on, kept in the
    // credential store for the session's user.
    void keepPlace(const std::string& token);
    // What names the device kept for `user` in the credential store (the digest
    // of its last chat token; "" when none is kept for that user).
    static std::string keptDevicePlace(const std::string& user);
    // The service refused a message ("send-failed"): the outbox's message it
    // names becomes failed with the reason, or, when it names none of this
    // user's, the person is told.
    void refusedMessage(const platform::Json& frame, const std::string& loginName);
    // The service stored the outbox's message the frame names: it moves to the
    // message store as sent.
    void storedMessage(const platform::Json& frame, const std::string& loginName);
    void refused(const std::string& why);
    void retryLater();
    void opened(unsigned long generation);
    void received(unsigned long generation, const std::string& text);
    void failed(unsigned long generation, const platform::NetError& error);
    void closed(unsigned long generation);
    // Stores a received message under `loginName`; nothing for one without a
    // sender, one stored already or one the store refused (it is then not
    // announced; `storeFailed` tells the last). One the user sent from another
    // phone (its sender is `self`) is stored as sent, in the conversation of
    // whom it went to.
    static std::optional<ChatDetailInfo> storeMessage(const platform::Json& frame,
        const std::string& loginName, const std::string& self, bool* storeFailed = nullptr);
    // A frame's "msg_id" when it is a positive number in digits (0 otherwise):
    // in a received message the service's number of it, in a refusal the uid
    // of the message refused.
    static long long messageNumber(const platform::Json& frame);
    void receivedMessage(const platform::Json& frame, const std::string& loginName);
    void receivedContacts(const platform::Json& frame, const std::string& loginName);
    void receivedNotice(const platform::Json& frame, const std::string& type);
    // Vibrates and shows the banner of a message received in the session signed in.
    void announce(const ChatDetailInfo& info);
    // A chat of the message is on screen (the recent chats or its conversation).
    static bool chatOnScreen(const ChatDetailInfo& info);
    Ptr postForm(const std::string& path, const platform::FormFields& fields,
        std::function<void(const platform::Json& reply)> success, ErrorCallback failure);
    void upload(const std::string& contentType, const std::string& fileName, const std::string& mimeType,
        std::string content, UploadCompletion completion);
    void uploadFile(const std::string& contentType, const std::string& fileName, const std::string& mimeType,
        const std::string& filePath, UploadCompletion completion);
    std::weak_ptr<int> life() const { return life_; }

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::optional<std::string> imtoken_;
    Ptr contacts_; // the contact list fetched at the current login
    std::unique_ptr<platform::WebSocket> socket_;
    unsigned long generation_ = 0;
    platform::TimerHandle xintiaoTimer_; // renewal
    platform::TimerHandle reconnectTimer_; // reconnection or a new sign-in
    platform::TimerHandle drainTimer_; // the renewal's wait for the old connection
    // The connection a renewal let go, writing what it was given; the next one
    // opens once it is over, so frames never travel on two connections at once.
    std::shared_ptr<platform::WebSocket> draining_;
    unsigned long drainGeneration_ = 0;
    double reconnectDelay_ = kFirstReconnectDelay;
    bool loggedIn_ = false;
    std::string sessionUser_; // whom the session signs in as; empty: only a set token
    // The digest of the chat token the session last had for sessionUser_, named
    // by every sign-in of that user; kept in the credential store
    // (kDevicePlaceKey) too, so a restart or the user's next sign-in names it.
    std::string devicePlace_;
    // The user's own chat id, as the last sign-in gave it: a message from it
    // came from the user's other phone.
    std::string selfId_;
    // The "login_name" the current connection was opened under: its frames are
    // that user's, whoever the phone's user is by the time they arrive.
    std::string connectionLogin_;
    unsigned long signInGeneration_ = 0;
    bool refusalShown_ = false;
};

} // namespace hs
