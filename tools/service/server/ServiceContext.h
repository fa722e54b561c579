#pragma once
// What every server of the stand-in service shares: the store, the addresses it
// serves under (for links in replies), and the chat hub that pushes frames.
#include "server/GuessLimiter.h"
#include "server/ReplayGuard.h"
#include "server/ServiceHttp.h"
#include "server/ServiceStore.h"
#include "server/SweepSchedule.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace hs::service {

class ChatHub;

// What a message may hold. A notice goes to a grade at most (a large school's
// grade is under a thousand children), and no school notice or chat message
// needs more than two thousand characters.
constexpr size_t kMaxRecipients = 1000;
// Numbers one id lookup names: a chat contact list's teachers or parents, a grade at most.
constexpr size_t kMaxLookupNumbers = 1000;
constexpr size_t kMaxTextCharacters = 2000;
// Any one field of a write, whatever it is: room for a list of a thousand
// recipients' names; the texts people read have smaller caps of their own.
constexpr size_t kMaxFieldBytes = 32 * 1024;

// Token kinds name their owner's kind: "partner" tokens (the partner's password
// grant) name a service user, the user centre's partner grants ("appGrant",
// "queryOpenUser") an internet account. Each reader asks for its own kind.
constexpr const char* kPartnerGrantToken = "partner-grant";

// What one user may store in a day (uploads, and messages counted by the bytes
// kept for all their recipients) and how fast they may write: enough for a
// teacher's busiest day, far from filling the disk. The day's bytes are kept in
// the store, so a restart does not give them back.
class UsageQuota {
public:
    static constexpr std::uint64_t kDailyBytes = 200ull * 1024 * 1024;
    static constexpr double kWriteBurst = 60; // writes at once
    static constexpr double kSweepSeconds = 60; // the sweep forgets writers at most this often
    static constexpr size_t kMaxWriters = 256 * 1024; // writers whose rates are kept at once

    void setStore(ServiceStore* store) { store_ = store; }
    // Writes per second a user keeps up after its burst (1); 0 lifts the rate (benchmarks).
    void setWritesPerSecond(double rate) { writesPerSecond_ = rate; }

    // Counts one write of `owner` ("user:<id>", "net:<id>") against its rate: the
    // refusal when it is over it. Every write command pays it once (CommandServer,
    // the community's and chat's writes), whatever it stores.
    std::optional<std::string> chargeWrite(const std::string& owner);
    // Gives back the write charged for a request its command refused after all.
    void refundWrite(const std::string& owner);
    // Counts `bytes` stored for `owner` against its day: the refusal when they do not fit.
    std::optional<std::string> chargeBytes(const std::string& owner, std::uint64_t bytes);
    // Gives back bytes charged for a write that was refused after all.
    void refundBytes(const std::string& owner, std::uint64_t bytes);
    // Where a write or a day's bytes tell when they may be forgotten.
    void setSchedule(SweepSchedule* schedule) { schedule_ = schedule; }
    // At most once a minute (the service's sweep): forgets the writers whose burst
    // has refilled, and the day's bytes of days gone (the rows of addresses that
    // wrote once would otherwise stay for good); those of earlier runs at its
    // first call. When it has something to forget next, none when nothing.
    std::optional<double> sweep();
    // The writers whose rates are kept now, and the bytes they take (what outside input costs here).
    size_t writers();
    size_t writerBytes();

private:
    struct Rate {
        double tokens = kWriteBurst;
        double at = 0;
    };
    // At the bound: of a few writers drawn, the one whose burst is fullest (the
    // least given back by forgetting it) yields.
    void yieldOneLocked(double now);
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, Rate> rates_; // by the writer's keyedDigest
    std::minstd_rand draw_{std::random_device{}()};
    ServiceStore* store_ = nullptr;
    double writesPerSecond_ = 1;
    double lastSweep_ = 0;
    SweepSchedule* schedule_ = nullptr;
    bool sweptDays_ = false; // the rows of earlier runs' days
    std::optional<long long> oldestDay_, lastDay_; // days with bytes charged since the last sweep of days
};

// Whom a console line names: an account the service keeps ("user:3",
// "net:7"; a name that finds none is no account) and an address.
struct LineSubjects {
    std::string account;
    std::string address;
};

// Console lines that anyone outside can cause as often as they like (a refused
// sign-in, a malformed request). A line naming nobody: at most kLinesPerWindow
// of its kind in kWindowSeconds, the next one written telling how many were
// left out. A line naming an account or an address is kept per kind and per
// each of them: written when one of them has not been named in its kind within
// the window, so a flood of one caller never hides another caller's lines, and
// what was left out of a subject is told once its window has ended (sweep). In
// all at most kLinesPerSecond a second, kAccountLinesPerSecond of them kept for
// lines naming an account, so a flood can neither fill the console nor the disk
// behind it, and a victim is named while addresses flood. At most kMaxSubjects
// accounts and kMaxSubjects other subjects (addresses) are followed at once, each
// share apart, so addresses never crowd an account out; at a share's bound the
// subject whose window opened first yields (what was left out of it joins its
// kind's count), so a new subject is always followed.
class LineRate {
public:
    static constexpr int kLinesPerWindow = 5;
    static constexpr double kWindowSeconds = 10;
    static constexpr int kLinesPerSecond = 50;
    static constexpr int kAccountLinesPerSecond = 10;
    static constexpr size_t kMaxSubjects = 8192;
    // The line to write now for a line of `kind` at `now`: `line`, after what was
    // left out before it; "" when it is left out.
    std::string pass(
        const std::string& kind, const std::string& line, double now, const LineSubjects& subjects = {});
    // The lines telling what was left out in windows that have ended by `now`;
    // subjects whose windows have ended are forgotten.
    std::vector<std::string> sweep(double now);
    // When a window holding something ends next, none when none holds anything.
    std::optional<double> nextDue();
    // Where a window opened tells when it ends.
    void setSchedule(SweepSchedule* schedule) { schedule_ = schedule; }
    // Subjects followed now (what outside input costs here).
    size_t subjects();

private:
    struct Count {
        double windowStart = 0;
        int written = 0;
        long long leftOut = 0;
    };
    using Subject = std::pair<std::string, std::string>; // kind and subject
    // One line of the second's budget; `account`: the line names an account.
    bool takeLocked(double now, bool account);
    static bool windowEnded(const Count& count, double now);
    static bool namesAccount(const std::string& subject);
    // The subject followed for `kind`, made room for at its share's bound.
    Count& followLocked(const std::string& kind, const std::string& subject);
    void openWindowLocked(const Subject& subject, Count& count, double now);
    void forgetLocked(std::map<Subject, Count>::iterator it);
    SweepSchedule* schedule_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, Count> kinds_;
    std::map<Subject, Count> named_; // by kind and subject
    // Each share's subjects by when their window opened (1: accounts, 0: the rest).
    std::set<std::pair<double, const Subject*>> byWindow_[2];
    double second_ = -1;
    int writtenInSecond_ = 0;
};

// The key of a service user ("user:<id>"): the owner of its quota and write
// rate, and the account of its guess limits and codes.
std::string userOwner(long long userId);

struct ServiceContext {
    ServiceContext();
    ServiceContext(const ServiceContext&) = delete;
    ServiceContext& operator=(const ServiceContext&) = delete;

    ServiceStore store;
    std::string filesBaseURL; // "http://127.0.0.1:<port>" of the file host, no trailing "/"
    std::string communityBaseURL;
    ChatHub* chat = nullptr;
    bool quiet = false; // no console lines (tests)
    // When sweep() is due: each structure below that keeps what leaves with time
    // tells it when something of its own is.
    SweepSchedule sweepSchedule;

    // Guessing, per account first: five wrong passwords of an account from one
    // address, and five from addresses it never signed in from, are free, then
    // each waits twice as long as the one before, up to 15 minutes. What is per
    // address alone is set for a school's or a carrier's shared address of
    // hundreds of users and only slows: a hundred wrong passwords, then a name
    // that finds no account waits a second, twice as long each time up to a
    // minute, and an account tried from there has no free failure left (its
    // first try is still judged, so a right password signs in). A new
    // verification code of an account waits a minute after the last one (the
    // client's countdown), then twice as long each time, up to an hour; an
    // address asks a hundred, then waits a second, doubling up to a minute,
    // though an account not asked for within the hour still gets its first code
    // there (codeRequestRefusal).
    GuessLimiter signInsByAccount{{5, 2, 900, 3600}};
    GuessLimiter signInsByPair{{5, 2, 900, 3600}};
    // A phone that names a token of the account it signs in to (a phone that
    // signed in to it before, or proved its verification code) counts its own
    // wrong passwords, on the same schedule, and what strangers send never holds
    // it back. The account's tokens together are held as one address is
    // (signInsByPhones, by account), so a number of tokens guesses no faster
    // than one, and their wrong passwords count toward the account's own count
    // too (signInsByAccount, which holds back addresses it never signed in from).
    GuessLimiter signInsByPhone{{5, 2, 900, 3600}};
    GuessLimiter signInsByPhones{{5, 2, 900, 3600}};
    GuessLimiter signInsByPeer{{100, 1, 60, 3600}};
    GuessLimiter codesByAccount{{1, 60, 3600, 3600}};
    GuessLimiter codesByPeer{{100, 1, 60, 3600}};
    // Wrong verification codes are charged to who sends them, never to the
    // codes: a caller (the phone token it names, when the service knows it, else
    // its address) has five wrong tries of an account's codes in a code's life
    // (ten minutes), and tries afresh once a code it asked for is sent. Callers
    // that did not ask for a live code share ten wrong tries of the account an
    // hour (the bound against guessing from many addresses); the phone that
    // asked for one is held by its own five alone (useVerificationCode).
    GuessLimiter codeTriesByCaller{{5, 600, 600, 600}};
    GuessLimiter codeTriesByAccount{{10, 3600, 3600, 3600}};
    // New internet accounts: a number registered three times a day at most (each
    // account is a user of its own, with its own places at the front: accounts
    // made at will would be places at will); an address registers thirty a day,
    // then waits a minute, twice as long each time, up to an hour.
    GuessLimiter registrationsByPeer{{30, 60, 3600, 86400}};
    GuessLimiter registrationsByPhone{{3, 86400, 86400, 86400}};
    // Every guess limiter above, for the sweep and the holdings.
    std::vector<GuessLimiter*> guessLimiters();
    ReplayGuard envelopes;
    UsageQuota quota;

    // The service's console (verification codes stand in for SMS here). A line is
    // one line: control characters are escaped and it is cut at kLogLineBytes,
    // so outside input can neither forge lines nor fill the disk.
    void log(const std::string& line) const;
    // log() at LineRate's bound for lines of `kind` naming `subjects`.
    void logRated(const std::string& kind, const std::string& line, const LineSubjects& subjects = {});
    // What waits for time to pass, done by the service's sweeping thread when
    // something is due: envelopes and guesses that have expired go, and the
    // console tells what it left out. When something is due next, none when nothing.
    std::optional<double> sweep();
    LineRate lineRate;
    // Where lines go instead of the console (tests); set before requests are served.
    std::function<void(const std::string&)> logSink;
    static constexpr size_t kLogLineBytes = 400;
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

// The longest account name a client may send (a login name, a phone number, an
// id): anything longer names no account, and is refused before it is looked up,
// kept as a key or logged.
constexpr size_t kMaxAccountName = 64;
bool accountNameFits(const std::string& name);

// One password attempt on the account a client named as `name`, from `peer`,
// under the sign-in limits. `find` gives the key of the account the name finds
// ("user:2001", "net:7"), so that every spelling of one account (login name,
// phone number, id) counts against it once; a name that finds none keeps
// nothing of its own, its failures counted for the address alone. `matches` runs only when the attempt may be
// made now. Nothing when it matched; else the refusal: `wrong`, or how long to wait. `phoneToken` is the
// token the client's phone keeps ("phone_token"): one bound to the account found
// puts the attempt under the phone's own count alone (signInsByPhone), out of
// reach of what strangers send for the account; any other counts for nothing.
std::optional<std::string> passwordAttempt(ServiceContext& context, const std::string& name,
    const std::string& peer, const std::function<std::optional<std::string>()>& find,
    const std::function<bool()>& matches, const std::string& wrong, const std::string& phoneToken = {});
// The longest phone token a client may send; a longer one is no token.
constexpr size_t kMaxPhoneToken = 128;
// After a phone proved itself for `account` (a right password, a verification
// code): the token it is known by from now on, to hand back in the reply. The
// token it sent when that one is known to the service (bound to this or another
// account: it is one phone), else a new one. Only the token's digest is kept,
// the newest kPhonesPerAccount per account, each for kPhoneDays after its last use.
std::string phoneTokenAfterProof(
    ServiceContext& context, const std::string& account, const std::string& sent);
constexpr int kPhonesPerAccount = 32;
constexpr double kPhoneDays = 90;
// A phone that proved the password (or a code) within this many days is never
// pushed out by newer ones: at the bound, the least recently used token goes,
// and when every kept one proved itself that recently, a new phone's token is
// handed to it but not kept (it signs in as a phone the account does not know),
// so signing in again and again never shuts the owner's phones out.
constexpr double kRecentPhoneDays = 30;
// Who sets, changes or resets a password: the phone token it named, the
// session it signed the change with ("" for a reset by code) and its address.
struct PasswordChanger {
    std::string phoneToken;
    std::string session;
    std::string peer;
};
// After the password of `account` ("user:<id>", "net:<id>") was set, changed
// or reset: what the old password made ends but what the changer itself holds.
// Every phone token of the account but the changer's, every address it signed
// in from but the changer's, its live verification codes, and every session
// and grant of the account (a service user's terminal, chat, community and
// partner tokens; an internet account's user-centre tokens and partner grants)
// but the changer's session. Chat sockets on a token that ended are told and
// closed; a chat device keeps its place, so the owner's phone signs in again
// (with a session it still holds) and goes on where it was.
void passwordChanged(ServiceContext& context, const std::string& account, const PasswordChanger& changer);
// The key of an internet account, as userOwner() is a service user's.
std::string netKey(long long netId);
// The owner of a live token of any kind (userOwner, or netKey for the user
// centre's accounts), "" when it is not live.
std::string tokenOwner(ServiceStore& store, const std::string& token);
// A request for a new verification code of the account keyed `account`: nothing
// (and counted) when it may be sent now, else the refusal.
std::optional<std::string> codeRequestRefusal(
    ServiceContext& context, const std::string& account, const std::string& peer);
// Registers the internet account of `phone` from `peer` by `registration` (its
// refusal, or nothing once registered) when neither the address nor the number
// has used up its registrations of the day: the refusal, or nothing. Only a
// registration that went through counts.
std::optional<std::string> registrationRefusal(ServiceContext& context, const std::string& phone,
    const std::string& peer, const std::function<std::optional<std::string>()>& registration);
// Who asks for or tries a verification code: its address, and the phone token
// it names ("phone_token", "" for none).
struct CodeCaller {
    std::string peer;
    std::string phoneToken;
};
// Checks `code`, sent by `caller`, against the live verification codes of
// `account` (a key as above, or "phone:<number>" for a number not registered
// yet): nothing when it is one of them (that code is used up, the others stay),
// else the refusal. A wrong code costs the caller's tries (codeTriesByCaller,
// and codeTriesByAccount unless the caller asked for a live code), never a code.
std::optional<std::string> useVerificationCode(
    ServiceContext& context, const std::string& account, const std::string& code, const CodeCaller& caller);
// A code sent: the code, and the phone token handed to the phone that asked
// (the one it named when the service knows it, else a new one).
struct IssuedCode {
    std::string code;
    std::string phoneToken;
};
// Stores a fresh code for `account`, asked for by `caller`, valid ten minutes
// beside the account's other live codes (the newest kLiveCodes are kept,
// expired ones go), its row counted against `writer`'s day (as
// insertChargedRow): nothing, or the refusal with no code stored.
std::optional<std::string> issueVerificationCode(ServiceContext& context, const std::string& account,
    const std::string& writer, const CodeCaller& caller, IssuedCode& issued);
// More than the code requests of an account can send in a code's life.
constexpr int kLiveCodes = 8;
// The wall clock's local time as "yyyy-MM-dd HH:mm:ss", as replies give times.
std::string serviceNow();
// Characters of UTF-8 text (code points).
size_t characterCount(const std::string& text);
// The refusal of a text of `what` longer than `cap` characters ("<what>过长,最多<cap>字"), or
// nothing. An emoticon code ("[微笑]", "#(微笑)") counts as one character, as the screens count it.
std::optional<std::string> overCap(const std::string& text, size_t cap, const std::string& what);

// Caps of the texts whose screens give none: what a person types into each.
constexpr size_t kMaxRoomText = 500; // a message of an activity's room
constexpr size_t kMaxCommentText = 200; // a comment on a moment
constexpr size_t kMaxWorkName = 50; // the name of a work or moment
constexpr size_t kMaxCaption = 30; // a photo's caption, as the class albums' own
constexpr size_t kMaxAlbumName = 30; // an album's name, as the class albums' own
constexpr size_t kMaxAlbumDescription = 200;
constexpr size_t kMaxRecordingLength = 16; // "%0.2fs" of a recording's seconds
// The compose screens' own limits (an emoticon code counts as one character).
// The comment bar of the class space takes 140 wherever it stands: a mood's
// comment and a photo's, on the photo page, its comment list and in the feed.
constexpr size_t kMaxPostText = 140; // a mood, a discussion post or comment, any comment of the bar
constexpr size_t kMaxFileDescription = 140; // a net-disk file's description
constexpr size_t kMaxHomeworkText = 120; // a voice homework's text
// Sane caps where no screen gives one.
constexpr size_t kMaxFileName = 100;
constexpr size_t kMaxNickname = 20;
constexpr size_t kMaxName = 50; // a person's name or a relation in a list
constexpr size_t kMaxShortField = 64; // ids, dates, numbers and kinds kept as text
constexpr size_t kMaxPassword = 256; // in clear, as a digest or enciphered
constexpr long long kMaxFavourites = 1000; // favourites one user keeps
constexpr long long kMaxPageSize = 100; // rows of one page, whatever a client asks

// The file host: GET "/files/<folder>/<name>" inside "<data>/files" only.
ServiceReply serveFile(const ServiceContext& context, const ServiceRequest& request);
// The reply for a file of `size` bytes and tag `tag` on disk that honours "Range"
// ("bytes=N-" or "bytes=N-M", 206 with "Content-Range") and "If-Range" against the
// "ETag": it names the part to send (fileOffset, fileLength); the caller sets its `file`.
ServiceReply rangedReply(
    std::uint64_t size, const std::string& tag, const std::string& type, const ServiceRequest& request);
// The largest film a work may be: the client's own limit.
constexpr std::uint64_t kMaxFilmBytes = 100ull * 1024 * 1024;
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
// Takes back an upload stored (storeUpload, at `address`) for a write refused
// after all: the file goes and its bytes are given back to `owner`'s day.
void discardUpload(
    ServiceContext& context, const std::string& owner, const UploadPart& part, const std::string& address);

// What the charged writes below answer when the store refused the write.
constexpr const char* kStoreFailed = "操作失败";

// Stores the row of a write that was accepted: every text and blob it keeps
// counts against `owner`'s day's bytes first, so a writer whose day is spent is
// refused with nothing stored, and a row the store refuses gives them back. The
// refusal ("操作失败" when the store refused), or nothing and the row's id in `id`.
// The stored writes of the sites pay here, once they have passed their checks:
// a refused write costs none of the day.
std::optional<std::string> insertChargedRow(ServiceContext& context, const std::string& owner,
    const std::string& sql, const SqliteArguments& arguments, long long* id = nullptr);
// As insertChargedRow, for a write that keeps its fields by one statement of
// its own (an INSERT OR REPLACE, or an UPDATE that sets a stored text); one
// that matched no row is no refusal, and costs none of the day.
std::optional<std::string> updateChargedRow(ServiceContext& context, const std::string& owner,
    const std::string& sql, const SqliteArguments& arguments);
// As insertChargedRow, for `rows` of one statement kept together in one transaction
// (a message's copy for each recipient): all of them count, or none is kept.
std::optional<std::string> insertChargedRows(ServiceContext& context, const std::string& owner,
    const std::string& sql, const std::vector<SqliteArguments>& rows);
// The bytes a row of `arguments` keeps: its texts and blobs.
std::uint64_t storedFieldBytes(const SqliteArguments& arguments);
// As insertChargedRow, for a write of several rows in one transaction: `store`
// runs once `bytes` (the storedFieldBytes of all its rows) fit `owner`'s day,
// and they are given back when it fails (returns false).
std::optional<std::string> storeChargedRows(ServiceContext& context, const std::string& owner,
    std::uint64_t bytes, const std::function<bool()>& store);

} // namespace hs::service
