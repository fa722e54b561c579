#pragma once
// What every server of the stand-in service shares: the store, the addresses it
// serves under (for links in replies), and the chat hub that pushes frames.
#include "server/GuessLimiter.h"
#include "server/ReplayGuard.h"
#include "server/ServiceHttp.h"
#include "server/ServiceStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace hs::service {

class ChatHub;

// What a message may hold. A notice goes to a grade at most (a large school's
// grade is under a thousand children), and no school notice or chat message
// needs more than two thousand characters.
constexpr size_t kMaxRecipients = 1000;
constexpr size_t kMaxTextCharacters = 2000;

// Token kinds name their owner's kind: "partner" tokens (the partner's password
// grant) name a service user, the user centre's partner grants ("appGrant",
// "queryOpenUser") an internet account. Each reader asks for its own kind.
constexpr const char* kPartnerGrantToken = "partner-grant";

// What one user may store in a day (uploads, and messages counted by the bytes
// kept for all their recipients) and how fast they may write: enough for a
// teacher's busiest day, far from filling the disk.
class UsageQuota {
public:
    static constexpr std::uint64_t kDailyBytes = 200ull * 1024 * 1024;
    static constexpr double kWriteBurst = 60; // writes at once

    // Writes per second a user keeps up after its burst (1); 0 lifts the rate (benchmarks).
    void setWritesPerSecond(double rate) { writesPerSecond_ = rate; }

    // Counts one write of `bytes` for `owner` ("user:<id>", "net:<id>"); the
    // refusal when the owner is over its rate or its day's bytes.
    std::optional<std::string> charge(const std::string& owner, std::uint64_t bytes);

private:
    struct Usage {
        long long day = -1;
        std::uint64_t bytes = 0;
        double tokens = kWriteBurst;
        double at = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Usage> usage_;
    double writesPerSecond_ = 1;
};

// The owner key of a service user, for the quota.
std::string userOwner(long long userId);

struct ServiceContext {
    ServiceStore store;
    std::string filesBaseURL; // "http://127.0.0.1:<port>" of the file host, no trailing "/"
    std::string communityBaseURL;
    ChatHub* chat = nullptr;
    bool quiet = false; // no console lines (tests)

    // Guessing: five wrong passwords of an account (twenty from one address) are
    // free, then each waits twice as long as the one before, up to 15 minutes (5
    // for an address). A new verification code waits a minute after the last one
    // (the client's countdown), then twice as long each time, up to an hour.
    GuessLimiter signInsByAccount{{5, 2, 900, 3600}};
    GuessLimiter signInsByPeer{{20, 1, 300, 3600}};
    GuessLimiter codesByAccount{{1, 60, 3600, 3600}};
    GuessLimiter codesByPeer{{10, 60, 3600, 3600}};
    ReplayGuard envelopes;
    UsageQuota quota;

    // The service's console (verification codes stand in for SMS here).
    void log(const std::string& line) const;
};

// The user row columns most replies need, in this order.
constexpr const char* kUserColumns = "id, login_name, name, type, tel, sex, class_id, nickname, password";
enum UserColumn {
    kUserId,
    kUserLogin,
    kUserName,
    kUserType,
    kUserTel,
    kUserSex,
    kUserClass,
    kUserNick,
    kUserPassword
};

std::optional<Row> findUser(ServiceStore& store, const std::string& column, const SqliteValue& value);
// A user by login name, phone number or id, in this order.
std::optional<Row> findUserByAnyId(ServiceStore& store, const std::string& key);
// True when `sent` is the password digest (32 hexadecimal digits, any case) or the
// clear password of the stored hash.
bool passwordMatches(const std::string& stored, const std::string& sent);
// passwordMatches() of `user`'s stored hash; for no user the same work against a
// hash of nobody's, and false, so the time taken does not tell which names exist.
bool userPasswordMatches(const std::optional<Row>& user, const std::string& sent);
std::string upperMd5(const std::string& text);

// One password attempt of `account` ("terminal:teacher01") from `peer` under the
// sign-in limits: `matches` runs only when the attempt may be made now. Nothing
// when it matched; else the refusal: `wrong`, or how long to wait.
std::optional<std::string> passwordAttempt(ServiceContext& context, const std::string& account,
    const std::string& peer, const std::function<bool()>& matches, const std::string& wrong);
// A request for a new verification code: nothing (and counted) when it may be sent now, else the refusal.
std::optional<std::string> codeRequestRefusal(
    ServiceContext& context, const std::string& account, const std::string& peer);
// Checks `code` against the live verification code of `account` ("terminal:<login>",
// "ucenter:<phone>"): nothing when it is right (the code is used up), else the
// refusal. A code dies at its fifth wrong try.
std::optional<std::string> useVerificationCode(
    ServiceContext& context, const std::string& account, const std::string& code);
// Stores a fresh code for `account`, valid ten minutes; the code.
std::string issueVerificationCode(ServiceContext& context, const std::string& account);
// The wall clock's local time as "yyyy-MM-dd HH:mm:ss", as replies give times.
std::string serviceNow();
// Characters of UTF-8 text (code points).
size_t characterCount(const std::string& text);
// The refusal of a text of `what` longer than `cap` characters ("<what>过长,最多<cap>字"), or nothing.
std::optional<std::string> overCap(const std::string& text, size_t cap, const std::string& what);

// Caps of the texts whose screens give none: what a person types into each.
constexpr size_t kMaxRoomText = 500; // a message of an activity's room
constexpr size_t kMaxCommentText = 200; // a comment on a moment
constexpr size_t kMaxWorkName = 50; // the name of a work or moment
constexpr size_t kMaxCaption = 30; // a photo's caption, as the class albums' own
constexpr size_t kMaxAlbumName = 30; // an album's name, as the class albums' own
constexpr size_t kMaxAlbumDescription = 200;
constexpr size_t kMaxRecordingLength = 16; // "%0.2fs" of a recording's seconds

// The file host: GET "/files/<folder>/<name>" inside "<data>/files" only.
ServiceReply serveFile(const ServiceContext& context, const ServiceRequest& request);
// The reply for a file of `size` bytes and tag `tag` on disk that honours "Range"
// ("bytes=N-" or "bytes=N-M", 206 with "Content-Range") and "If-Range" against the
// "ETag": it names the part to send (fileOffset, fileLength); the caller sets its `file`.
ServiceReply rangedReply(
    std::uint64_t size, const std::string& tag, const std::string& type, const ServiceRequest& request);
// What an upload must be: a picture (JPEG or PNG, as "send_photo" takes), a voice
// (an Ogg stream: Speex), a work (a picture or a QuickTime/MP4 film), or any file.
enum class UploadKind { Picture, Voice, Work, File };
// The refusal of `part` as an upload of `kind` by `owner` (not of its kind, or
// beyond the owner's quota); nothing, and its bytes counted, when it may be stored.
std::optional<std::string> uploadRefusal(
    ServiceContext& context, const std::string& owner, const UploadPart& part, UploadKind kind);
// Stores an upload under "<data>/files/<folder>/" with a fresh name; its address.
std::string storeUpload(
    ServiceContext& context, const std::string& folder, const UploadPart& part, const std::string& extension);

} // namespace hs::service
