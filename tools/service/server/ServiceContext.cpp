#include "server/ServiceContext.h"

#include "server/ChatHub.h"
#include "server/KeyedDigest.h"

#include "core/QLNEncrypt.h"
#include "platform/foundation/FileSystem.h"

#include "platform/foundation/WallClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string_view>
#include <variant>
#include <vector>

namespace hs::service {

bool LineRate::windowEnded(const Count& count, double now)
{
    return now - count.windowStart >= kWindowSeconds || now < count.windowStart;
}

bool LineRate::takeLocked(double now, bool account)
{
    if (std::floor(now) != second_) {
        second_ = std::floor(now);
        writtenInSecond_ = 0;
    }
    if (writtenInSecond_ >= kLinesPerSecond - (account ? 0 : kAccountLinesPerSecond))
        return false;
    ++writtenInSecond_;
    return true;
}

bool LineRate::namesAccount(const std::string& subject)
{
    return subject.rfind("user:", 0) == 0 || subject.rfind("net:", 0) == 0;
}

void LineRate::forgetLocked(std::map<Subject, Count>::iterator it)
{
    byWindow_[namesAccount(it->first.second)].erase({it->second.windowStart, &it->first});
    named_.erase(it);
}

void LineRate::openWindowLocked(const Subject& subject, Count& count, double now)
{
    auto& byWindow = byWindow_[namesAccount(subject.second)];
    byWindow.erase({count.windowStart, &subject});
    count.windowStart = now;
    count.written = 0;
    byWindow.emplace(now, &subject);
}

LineRate::Count& LineRate::followLocked(const std::string& kind, const std::string& subject)
{
    if (auto found = named_.find({kind, subject}); found != named_.end())
        return found->second;
    auto& byWindow = byWindow_[namesAccount(subject)];
    if (byWindow.size() >= kMaxSubjects) {
        // The share is full: the subject whose window opened first yields, and
        // what was left out of it is told with its kind's.
        const auto oldest = named_.find(*byWindow.begin()->second);
        Count& ofKind = kinds_[oldest->first.first];
        if (oldest->second.leftOut > 0 && ofKind.leftOut == 0 && ofKind.written == 0)
            ofKind.windowStart = oldest->second.windowStart;
        ofKind.leftOut += oldest->second.leftOut;
        if (ofKind.leftOut > 0 && schedule_)
            schedule_->dueBy(ofKind.windowStart + kWindowSeconds);
        forgetLocked(oldest);
    }
    auto added = named_.try_emplace({kind, subject}).first;
    byWindow.emplace(added->second.windowStart, &added->first);
    return added->second;
}

std::string LineRate::pass(
    const std::string& kind, const std::string& line, double now, const LineSubjects& subjects)
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<const std::string*, Count*>> named;
    std::vector<const Subject*> keys;
    for (const std::string* subject : {&subjects.account, &subjects.address}) {
        if (subject->empty())
            continue;
        named.emplace_back(subject, &followLocked(kind, *subject));
        keys.push_back(&named_.find({kind, *subject})->first);
    }
    if (named.empty()) {
        Count& counts = kinds_[kind];
        if (counts.written == 0 || windowEnded(counts, now)) {
            counts.windowStart = now;
            counts.written = 0;
        }
        if (counts.written >= kLinesPerWindow || !takeLocked(now, false)) {
            ++counts.leftOut;
            if (schedule_)
                schedule_->dueBy(counts.windowStart + kWindowSeconds);
            return "";
        }
        ++counts.written;
        std::string written = counts.leftOut > 0
            ? "(" + std::to_string(counts.leftOut) + " more of this kind not written) " + line
            : line;
        counts.leftOut = 0;
        return written;
    }
    bool due = false;
    for (size_t i = 0; i < named.size(); ++i) {
        Count* count = named[i].second;
        if (count->written == 0 || windowEnded(*count, now)) {
            openWindowLocked(*keys[i], *count, now);
            if (schedule_)
                schedule_->dueBy(now + kWindowSeconds); // the subject is forgotten then
        }
        due = due || count->written == 0;
    }
    if (!due || !takeLocked(now, !subjects.account.empty())) {
        for (auto& [subject, count] : named)
            ++count->leftOut;
        return "";
    }
    std::string told;
    for (auto& [subject, count] : named) {
        if (count->leftOut > 0)
            told += "(" + std::to_string(count->leftOut) + " more of this kind for " + *subject
                + " not written) ";
        count->leftOut = 0;
        count->written = 1;
    }
    return told + line;
}

std::vector<std::string> LineRate::sweep(double now)
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (auto it = named_.begin(); it != named_.end();) {
        Count& count = it->second;
        if (!windowEnded(count, now)) {
            ++it;
            continue;
        }
        if (count.leftOut > 0) {
            if (!takeLocked(now, namesAccount(it->first.second))) {
                ++it; // told at the next sweep with room
                continue;
            }
            lines.push_back("(" + std::to_string(count.leftOut) + " more lines of \"" + it->first.first
                + "\" for " + it->first.second + " not written)");
        }
        forgetLocked(it++);
    }
    for (auto& [kind, count] : kinds_) {
        if (count.leftOut > 0 && windowEnded(count, now) && takeLocked(now, false)) {
            lines.push_back(
                "(" + std::to_string(count.leftOut) + " more lines of \"" + kind + "\" not written)");
            count.leftOut = 0;
            count.written = 0;
        }
    }
    return lines;
}

std::optional<double> LineRate::nextDue()
{
    std::lock_guard lock(mutex_);
    std::optional<double> next;
    const auto earlier = [&](const Count& count) {
        if (!next || count.windowStart + kWindowSeconds < *next)
            next = count.windowStart + kWindowSeconds;
    };
    for (const auto& [subject, count] : named_)
        earlier(count);
    for (const auto& [kind, count] : kinds_)
        if (count.leftOut > 0)
            earlier(count);
    return next;
}

size_t LineRate::subjects()
{
    std::lock_guard lock(mutex_);
    return named_.size();
}

void ServiceContext::logRated(const std::string& kind, const std::string& line, const LineSubjects& subjects)
{
    const std::string written = lineRate.pass(kind, line, platform::WallClock::now(), subjects);
    if (!written.empty())
        log(written);
}

ServiceContext::ServiceContext()
{
    for (GuessLimiter* limiter : guessLimiters())
        limiter->setSchedule(&sweepSchedule);
    envelopes.setSchedule(&sweepSchedule);
    quota.setSchedule(&sweepSchedule);
    lineRate.setSchedule(&sweepSchedule);
}

std::vector<GuessLimiter*> ServiceContext::guessLimiters()
{
    return {&signInsByAccount, &signInsByPair, &signInsByPhone, &signInsByPhones, &signInsByPeer, &codesByAccount, &codesByPeer,
        &codeTriesByCaller, &codeTriesByAccount, &registrationsByPeer, &registrationsByPhone};
}

std::optional<double> ServiceContext::sweep()
{
    const double now = platform::WallClock::now();
    std::optional<double> next = envelopes.forgetExpired(now);
    const auto earlier = [&](std::optional<double> due) {
        if (due && (!next || *due < *next))
            next = due;
    };
    for (const std::string& line : lineRate.sweep(now))
        log(line);
    earlier(lineRate.nextDue());
    for (GuessLimiter* limiter : guessLimiters())
        earlier(limiter->sweep());
    earlier(quota.sweep());
    return next;
}

void ServiceContext::log(const std::string& line) const
{
    if (quiet && !logSink)
        return;
    std::string safe;
    safe.reserve(std::min(line.size(), kLogLineBytes) + 16);
    for (unsigned char c : line) {
        if (safe.size() >= kLogLineBytes) {
            safe += "...";
            break;
        }
        if (c == '\n')
            safe += "\\n";
        else if (c == '\r')
            safe += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            safe += escaped;
        } else
            safe += static_cast<char>(c);
    }
    if (logSink)
        logSink(safe);
    else
        std::fprintf(stderr, "homeschool-service: %s\n", safe.c_str());
}

std::optional<Row> findUser(ServiceStore& store, const std::string& column, const SqliteValue& value)
{
    // `column` is one of the fixed names below, never outside input.
    return store.queryOne(
        std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?", {value});
}

std::optional<Row> findUserByAnyId(ServiceStore& store, const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    if (auto user = findUser(store, "login_name", key))
        return user;
    if (auto user = findUser(store, "tel", key))
        return user;
    if (key.find_first_not_of("0123456789") == std::string::npos && key.size() < 12)
        return findUser(store, "id", std::stoll(key));
    return std::nullopt;
}

std::string upperMd5(const std::string& text)
{
    return QLNEncrypt::QLNmd5(text);
}

bool userPasswordMatches(const std::optional<Row>& user, const std::string& sent)
{
    static const std::string nobodys = ServiceSecrets::hashPassword(ServiceSecrets::randomHex(16));
    const bool matched = passwordMatches(user ? text(*user, kUserPassword) : nobodys, sent);
    return user && matched;
}

bool passwordMatches(const std::string& stored, const std::string& sent)
{
    std::string digest = sent;
    const bool isDigest
        = sent.size() == 32 && sent.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (isDigest) {
        for (char& c : digest)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ServiceSecrets::checkPassword(stored, digest))
            return true;
    }
    return ServiceSecrets::checkPassword(stored, upperMd5(sent));
}

namespace {

// An attempt taken from two counts, or from neither: when the second refuses,
// the first gets its attempt back. `second` may be none.
struct TwoCounts {
    GuessLimiter::Attempt first, second;
    double wait() const { return std::max(first.wait, second.wait); }
};

TwoCounts takeFromBoth(
    GuessLimiter& first, const std::string& firstKey, GuessLimiter* second, const std::string& secondKey)
{
    TwoCounts taken{first.take(firstKey), {}};
    if (!taken.first.refused() && second) {
        taken.second = second->take(secondKey);
        if (taken.second.refused())
            first.giveBack(firstKey, taken.first);
    }
    return taken;
}

std::string waitText(double seconds)
{
    return "尝试次数过多,请" + std::to_string(static_cast<long long>(std::ceil(seconds))) + "秒后再试";
}

} // namespace

bool accountNameFits(const std::string& name)
{
    return name.size() <= kMaxAccountName;
}

std::string netKey(long long netId)
{
    return "net:" + std::to_string(netId);
}

std::string tokenOwner(ServiceStore& store, const std::string& token)
{
    auto holder = store.tokenHolder(token);
    if (!holder)
        return {};
    const bool account = holder->first == "ucenter" || holder->first == kPartnerGrantToken;
    return account ? netKey(holder->second) : userOwner(holder->second);
}

std::string phoneTokenAfterProof(ServiceContext& context, const std::string& account, const std::string& sent)
{
    auto& store = context.store;
    const bool fits = !sent.empty() && sent.size() <= kMaxPhoneToken;
    const bool known = fits
        && store.queryOne("SELECT 1 FROM phone_tokens WHERE digest = ?", {ServiceSecrets::tokenDigest(sent)})
               .has_value();
    const std::string token = known ? sent : ServiceSecrets::randomHex(32);
    const double now = platform::WallClock::now();
    const std::string digest = ServiceSecrets::tokenDigest(token);
    store.transaction([&] {
        store.query("DELETE FROM phone_tokens WHERE used_at < ?", {now - kPhoneDays * 86400});
        const bool kept = store.queryOne("SELECT 1 FROM phone_tokens WHERE digest = ? AND account = ?",
                                  {digest, account})
                              .has_value();
        if (!kept) {
            // Room for a phone new to the account: the least recently used token
            // goes, unless it proved itself lately (then neither it nor any newer
            // one goes, and the new phone's token is not kept).
            const auto count = store.queryOne("SELECT COUNT(*) FROM phone_tokens WHERE account = ?", {account});
            if (count && number(*count, 0) >= kPhonesPerAccount) {
                const auto oldest = store.queryOne("SELECT digest FROM phone_tokens WHERE account = ? "
                                                   "AND used_at < ? ORDER BY used_at LIMIT 1",
                    {account, now - kRecentPhoneDays * 86400});
                if (!oldest)
                    return true;
                store.query(
                    "DELETE FROM phone_tokens WHERE account = ? AND digest = ?", {account, text(*oldest, 0)});
            }
        }
        store.query("INSERT OR REPLACE INTO phone_tokens(digest, account, used_at) VALUES(?, ?, ?)",
            {digest, account, now});
        return true;
    });
    return token;
}

std::optional<std::string> passwordAttempt(ServiceContext& context, const std::string& name,
    const std::string& peer, const std::function<std::optional<std::string>()>& find,
    const std::function<bool()>& matches, const std::string& wrong, const std::string& phoneToken)
{
    const std::string address = "peer:" + peer;
    const auto heldBack = [&](double wait, const std::string& who, const LineSubjects& subjects) {
        context.logRated("held back", "sign-in of " + who + " from " + peer + " held back", subjects);
        return waitText(wait);
    };
    // A name that finds no account (or is longer than any) keeps nothing of its
    // own: its failures are the address's, which slows such names only.
    const auto found = accountNameFits(name) ? find() : std::nullopt;
    if (!found) {
        const auto taken = context.signInsByPeer.take(address);
        if (taken.refused())
            return heldBack(taken.wait, "an unknown name", {{}, peer});
        if (accountNameFits(name)) {
            matches(); // the same work as for an account, so the time tells nothing
            context.logRated("wrong password", "wrong password for an unknown name from " + peer, {{}, peer});
        }
        return wrong;
    }
    const std::string& account = *found;
    // Named per account and per address, so a flood of made-up names never hides
    // the lines of a real account.
    const LineSubjects subjects{account, peer};
    const auto rememberAddress = [&] {
        // An account keeps the addresses it signed in from for 90 days, its newest 32.
        const double now = platform::WallClock::now();
        context.store.transaction([&] {
            context.store.query("INSERT OR REPLACE INTO sign_in_addresses(account, address, used_at) "
                                "VALUES(?, ?, ?)",
                {account, peer, now});
            context.store.query(
                "DELETE FROM sign_in_addresses WHERE account = ? AND address NOT IN (SELECT "
                "address FROM sign_in_addresses WHERE account = ? ORDER BY used_at DESC LIMIT 32)",
                {account, account});
            context.store.query("DELETE FROM sign_in_addresses WHERE used_at < ?", {now - 90 * 86400.0});
            return true;
        });
    };
    // A phone the account knows is told from a stranger by its token, not by its
    // address: a stranger behind the same address (a school's or a carrier's NAT,
    // a shared home) or anywhere else, whatever it sends without that token,
    // never slows it. Its own wrong passwords slow it alone (a token taken from a
    // phone guesses no faster than one address); a token of another account, or
    // one made up, is no token.
    if (!phoneToken.empty() && phoneToken.size() <= kMaxPhoneToken) {
        const std::string digest = ServiceSecrets::tokenDigest(phoneToken);
        if (context.store
                .queryOne("SELECT 1 FROM phone_tokens WHERE digest = ? AND account = ? AND used_at >= ?",
                    {digest, account, platform::WallClock::now() - kPhoneDays * 86400})
                .has_value()) {
            const std::string phone = digest + "@" + account;
            // Its own count, and the count all the account's tokens share: tokens
            // taken from many phones guess no faster than one address.
            const auto byPhone = takeFromBoth(context.signInsByPhone, phone, &context.signInsByPhones, account);
            if (byPhone.wait() > 0)
                return heldBack(byPhone.wait(), account + " by its phone", subjects);
            if (matches()) {
                // The counts of callers without the token stay theirs: the owner
                // signing in gives a stranger beside it no free failures.
                context.signInsByPhone.succeeded(phone);
                context.signInsByPhones.succeeded(account);
                rememberAddress();
                return std::nullopt;
            }
            // Counted toward the account's own bound too, without holding the
            // phone by it: addresses the account never signed in from wait for it.
            context.signInsByAccount.failed(account);
            context.logRated(
                "wrong password", "wrong password for " + account + " by its phone from " + peer, subjects);
            return wrong;
        }
    }
    // The delay slows the guesser, not the owner: each (account, address) waits
    // for its own failures, and the account's failures hold back only addresses
    // that never signed in to it, so strangers elsewhere cannot lock the owner
    // out. An address past its own count (made-up names, or many accounts tried)
    // leaves an account tried from it no free failure, but its first try.
    const bool knownAddress
        = context.store
              .queryOne("SELECT 1 FROM sign_in_addresses WHERE account = ? AND address = ?", {account, peer})
              .has_value();
    const std::string pair = account + "@" + peer;
    const int pairFree = context.signInsByPeer.spent(address) ? 0 : -1;
    // Taken from both counts as it is let through, before the password is
    // judged, so attempts judged at once never pass either limit.
    GuessLimiter::Attempt byAccount;
    if (!knownAddress && (byAccount = context.signInsByAccount.take(account)).refused())
        return heldBack(byAccount.wait, account, subjects);
    const auto byPair = pairFree < 0 ? context.signInsByPair.take(pair) : context.signInsByPair.take(pair, 0);
    if (byPair.refused()) {
        if (!knownAddress)
            context.signInsByAccount.giveBack(account, byAccount);
        return heldBack(byPair.wait, account, subjects);
    }
    if (matches()) {
        // A success clears the account's counts; the address's only ages out, so
        // that one good account does not reset a guesser's count.
        context.signInsByAccount.succeeded(account);
        context.signInsByPair.succeeded(pair);
        rememberAddress();
        return std::nullopt;
    }
    // Counted when it was taken; the address counts it too, without holding it.
    // A run of wrong passwords of one account (or from one address) is told once
    // a window, before any hold.
    context.signInsByPeer.failed(address);
    context.logRated("wrong password", "wrong password for " + account + " from " + peer, subjects);
    return wrong;
}

void passwordChanged(ServiceContext& context, const std::string& account, const PasswordChanger& changer)
{
    const bool net = account.rfind("net:", 0) == 0;
    const size_t colon = account.find(':');
    if (colon == std::string::npos || (!net && account.rfind("user:", 0) != 0))
        return;
    const long long subject = std::atoll(account.c_str() + colon + 1);
    const std::string keptPhone = !changer.phoneToken.empty() && changer.phoneToken.size() <= kMaxPhoneToken
        ? ServiceSecrets::tokenDigest(changer.phoneToken)
        : std::string();
    auto& store = context.store;
    const double now = platform::WallClock::now();
    store.transaction([&] {
        store.query("DELETE FROM phone_tokens WHERE account = ? AND digest != ?", {account, keptPhone});
        store.query("DELETE FROM sign_in_addresses WHERE account = ? AND address != ?", {account, changer.peer});
        store.query("DELETE FROM sms_codes WHERE account = ?", {account});
        // An internet account's kinds, or every other kind (a service user's):
        // ended as a sign-out ends a token, their rows kept a while (a chat
        // device's place with them).
        store.query(std::string("UPDATE tokens SET expires_at = ? WHERE subject = ? AND kind ")
                + (net ? "IN" : "NOT IN") + " ('ucenter', ?) AND token != ? AND expires_at > ?",
            {now, subject, std::string(kPartnerGrantToken), changer.session, now});
        return true;
    });
    if (!net && context.chat)
        context.chat->tokensEnded(subject);
    context.logRated("password changed",
        "password of " + account + " changed from " + changer.peer + ": its other phones and sessions ended",
        {account, changer.peer});
}

std::optional<std::string> codeRequestRefusal(
    ServiceContext& context, const std::string& account, const std::string& peer)
{
    // Each request is a use of both counts, checked and taken in one step, so
    // requests at once never send more codes than one after another would. The
    // address's count is set for the hundreds behind a shared address and only
    // slows: past it, an account not asked for lately still gets its first code
    // (its own count holds it after that), so requests naming other accounts
    // never keep a parent there from its code. A number no account has yet (a
    // registration's) is no account: the address's count holds it.
    const std::string address = "peer:" + peer;
    const bool firstOfAccount = account.rfind("phone:", 0) != 0 && context.codesByPeer.spent(address)
        && !context.codesByAccount.spent(account);
    GuessLimiter* byAddress = firstOfAccount ? nullptr : &context.codesByPeer;
    const double wait = takeFromBoth(context.codesByAccount, account, byAddress, address).wait();
    if (firstOfAccount && wait == 0)
        context.codesByPeer.failed(address); // counted, not held
    if (wait > 0)
        return "验证码发送过于频繁,请" + std::to_string(static_cast<long long>(std::ceil(wait))) + "秒后再试";
    return std::nullopt;
}

std::optional<std::string> registrationRefusal(ServiceContext& context, const std::string& phone,
    const std::string& peer, const std::function<std::optional<std::string>()>& registration)
{
    const std::string number = "phone:" + phone, address = "peer:" + peer;
    // Taken before the registration, so that registrations at once never pass the day's count.
    const auto taken
        = takeFromBoth(context.registrationsByPhone, number, &context.registrationsByPeer, address);
    if (taken.wait() > 0) {
        context.logRated("registration held back",
            "registration of " + phone + " from " + peer + " held back for the day", {{}, peer});
        return std::string("今日注册次数已达上限,请明天再试");
    }
    auto refusal = registration();
    if (refusal) {
        context.registrationsByPhone.giveBack(number, taken.first);
        context.registrationsByPeer.giveBack(address, taken.second);
    }
    return refusal;
}

namespace {

constexpr double kCodeLife = 600;

// Who a try of `account`'s codes is charged to: the phone token the caller
// names when the service knows it (bound to a phone that proved itself, or
// handed at a code request that was sent), else the caller's address; and
// whether that phone asked for one of the account's live codes.
struct CodeTrier {
    std::string key;
    bool asked = false;
};

CodeTrier codeTrier(ServiceContext& context, const std::string& account, const CodeCaller& caller, double now)
{
    const std::string& token = caller.phoneToken;
    if (!token.empty() && token.size() <= kMaxPhoneToken) {
        const std::string digest = ServiceSecrets::tokenDigest(token);
        auto& store = context.store;
        if (store.queryOne("SELECT 1 FROM sms_codes WHERE account = ? AND asked_by = ? AND expires_at > ?",
                {account, digest, now}))
            return {"phone:" + digest, true};
        if (store.queryOne("SELECT 1 FROM phone_tokens WHERE digest = ? AND used_at >= ?",
                {digest, now - kPhoneDays * 86400})
            || store.queryOne("SELECT 1 FROM sms_codes WHERE asked_by = ? AND expires_at > ?", {digest, now}))
            return {"phone:" + digest, false};
    }
    return {"peer:" + caller.peer, false};
}

} // namespace

std::optional<std::string> useVerificationCode(
    ServiceContext& context, const std::string& account, const std::string& code, const CodeCaller& caller)
{
    auto& store = context.store;
    const double now = platform::WallClock::now();
    if (!store.queryOne("SELECT 1 FROM sms_codes WHERE account = ? AND expires_at > ?", {account, now}))
        return std::string("验证码已失效,请重新获取");
    // A try is taken from the caller's counts before the code is compared, so
    // tries at once never pass them. They are the caller's, not the codes': a
    // stranger's wrong tries (at the owner's own address too, where the owner's
    // phone is told apart by its token) take no code away from the phone that
    // asked for it. Callers that did not ask share the account's count, so that
    // guesses from many addresses stay bounded.
    const CodeTrier trier = codeTrier(context, account, caller, now);
    const std::string own = trier.key + "@" + account;
    const auto tooMany = [&] {
        const bool kept = account.rfind("user:", 0) == 0 || account.rfind("net:", 0) == 0;
        context.logRated("code tries used up",
            "verification code tries of " + account + " from " + caller.peer + " used up",
            {kept ? account : std::string(), caller.peer});
        return std::string("验证码错误次数过多,请重新获取");
    };
    const auto mine = context.codeTriesByCaller.take(own);
    if (mine.refused())
        return tooMany();
    GuessLimiter::Attempt shared;
    if (!trier.asked && (shared = context.codeTriesByAccount.take(account)).refused()) {
        context.codeTriesByCaller.giveBack(own, mine);
        return tooMany();
    }
    // A right code is used up by the one statement that deletes it: of two
    // requests with it at once, one goes through.
    if (!code.empty()
        && store.updateCounting("DELETE FROM sms_codes WHERE rowid = (SELECT rowid FROM sms_codes WHERE "
                                "account = ? AND code = ? AND expires_at > ? LIMIT 1)",
               {account, code, now})
            == 1) {
        context.codeTriesByCaller.giveBack(own, mine);
        if (!trier.asked)
            context.codeTriesByAccount.giveBack(account, shared);
        return std::nullopt;
    }
    return std::string("验证码错误");
}

std::optional<std::string> issueVerificationCode(ServiceContext& context, const std::string& account,
    const std::string& writer, const CodeCaller& caller, IssuedCode& issued)
{
    std::random_device device;
    const std::string fresh = std::to_string(100000 + device() % 900000);
    const double now = platform::WallClock::now();
    auto& store = context.store;
    // The phone keeps the token it named when the service knows it (one phone,
    // one token), else it is handed a new one; only the digest is kept.
    const CodeTrier known = codeTrier(context, account, caller, now);
    const std::string token
        = known.key.rfind("phone:", 0) == 0 ? caller.phoneToken : ServiceSecrets::randomHex(32);
    const SqliteArguments row{account, fresh, now + kCodeLife, ServiceSecrets::tokenDigest(token)};
    auto refusal = storeChargedRows(context, writer, storedFieldBytes(row), [&] {
        return store.transaction([&] {
            // Codes stand side by side: a new one takes none away (the newest
            // kLiveCodes are more than the requests of a code's life can send).
            store.query("DELETE FROM sms_codes WHERE expires_at <= ?", {now});
            store.query("INSERT INTO sms_codes(account, code, expires_at, asked_by) VALUES(?, ?, ?, ?)", row);
            store.query(
                "DELETE FROM sms_codes WHERE account = ? AND rowid NOT IN (SELECT rowid FROM sms_codes "
                "WHERE account = ? ORDER BY expires_at DESC, rowid DESC LIMIT ?)",
                {account, account, kLiveCodes});
            return true;
        });
    });
    if (refusal)
        return refusal;
    // The caller that asked tries afresh: what it spent was on codes before this one.
    context.codeTriesByCaller.succeeded("phone:" + ServiceSecrets::tokenDigest(token) + "@" + account);
    context.codeTriesByCaller.succeeded("peer:" + caller.peer + "@" + account);
    issued = {fresh, token};
    return std::nullopt;
}

size_t characterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string userOwner(long long userId)
{
    return "user:" + std::to_string(userId);
}

std::optional<std::string> UsageQuota::chargeWrite(const std::string& owner)
{
    if (writesPerSecond_ <= 0)
        return std::nullopt;
    const double now = platform::WallClock::now();
    std::lock_guard lock(mutex_);
    // Bounded memory: a fixed-size key whatever the owner's text; writers whose
    // burst has refilled are as good as new and go at the sweep, and at the bound
    // one yields.
    const std::uint64_t key = keyedDigest(owner);
    if (rates_.size() >= kMaxWriters && !rates_.count(key))
        yieldOneLocked(now);
    auto [found, added] = rates_.try_emplace(key);
    Rate& rate = found->second;
    if (!added)
        rate.tokens = std::min(kWriteBurst, rate.tokens + std::max(0.0, now - rate.at) * writesPerSecond_);
    rate.at = now;
    if (added && schedule_)
        schedule_->dueBy(std::max(now, lastSweep_) + kSweepSeconds);
    if (rate.tokens < 1)
        return std::string("操作过于频繁,请稍后再试");
    rate.tokens -= 1;
    return std::nullopt;
}

void UsageQuota::refundWrite(const std::string& owner)
{
    if (writesPerSecond_ <= 0)
        return;
    std::lock_guard lock(mutex_);
    if (auto found = rates_.find(keyedDigest(owner)); found != rates_.end())
        found->second.tokens = std::min(kWriteBurst, found->second.tokens + 1);
}

void UsageQuota::yieldOneLocked(double now)
{
    // A bucket drawn at random and those after it: a few writers, the fullest goes.
    const size_t buckets = rates_.bucket_count();
    auto fullest = rates_.end();
    double most = -1;
    int seen = 0;
    for (size_t bucket = draw_() % buckets, tried = 0; tried < buckets && seen < 8;
         ++tried, bucket = (bucket + 1) % buckets)
        for (auto it = rates_.begin(bucket); it != rates_.end(bucket) && seen < 8; ++it, ++seen) {
            const double tokens = it->second.tokens + std::max(0.0, now - it->second.at) * writesPerSecond_;
            if (tokens > most) {
                most = tokens;
                fullest = rates_.find(it->first);
            }
        }
    if (fullest != rates_.end())
        rates_.erase(fullest);
}

size_t UsageQuota::writers()
{
    std::lock_guard lock(mutex_);
    return rates_.size();
}

size_t UsageQuota::writerBytes()
{
    std::lock_guard lock(mutex_);
    return rates_.size() * (sizeof(std::uint64_t) + sizeof(Rate));
}

std::optional<double> UsageQuota::sweep()
{
    const double now = platform::WallClock::now();
    const long long today = static_cast<long long>(now / 86400);
    bool forgetDays = false;
    std::optional<double> next;
    {
        std::lock_guard lock(mutex_);
        if (!rates_.empty() && std::abs(now - lastSweep_) >= kSweepSeconds) {
            lastSweep_ = now;
            std::erase_if(rates_, [&](const auto& entry) {
                return entry.second.tokens + (now - entry.second.at) * writesPerSecond_ >= kWriteBurst;
            });
        }
        if (!rates_.empty())
            next = lastSweep_ + kSweepSeconds; // a burst refills within a minute
        forgetDays = !sweptDays_ || (oldestDay_ && *oldestDay_ < today);
        sweptDays_ = true;
        if (forgetDays) {
            oldestDay_ = lastDay_ == today ? lastDay_ : std::nullopt;
            lastDay_ = oldestDay_;
        }
        if (oldestDay_) {
            const double dayEnds = static_cast<double>(*oldestDay_ + 1) * 86400;
            next = next ? std::min(*next, dayEnds) : dayEnds;
        }
    }
    if (forgetDays && store_)
        store_->update("DELETE FROM usage_quota WHERE day < ?", {today});
    return next;
}

std::optional<std::string> UsageQuota::chargeBytes(const std::string& owner, std::uint64_t bytes)
{
    if (!store_)
        return std::nullopt;
    const long long day = static_cast<long long>(platform::WallClock::now() / 86400);
    std::optional<std::string> refusal;
    // One transaction: two uploads at once cannot both take the day's last bytes.
    // A row per owner, replaced on its first write of a day.
    store_->transaction([&] {
        auto row
            = store_->queryOne("SELECT bytes FROM usage_quota WHERE owner = ? AND day = ?", {owner, day});
        const std::uint64_t used = row ? static_cast<std::uint64_t>(number(*row, 0)) : 0;
        if (used + bytes > kDailyBytes) {
            refusal = std::string("今日存储空间已用完,请明天再试");
            return false;
        }
        store_->query("INSERT OR REPLACE INTO usage_quota(owner, day, bytes) VALUES(?, ?, ?)",
            {owner, day, static_cast<long long>(used + bytes)});
        return true;
    });
    if (!refusal) {
        std::lock_guard lock(mutex_);
        if (!oldestDay_ || day < *oldestDay_)
            oldestDay_ = day;
        if (!lastDay_ || day > *lastDay_)
            lastDay_ = day;
        if (schedule_)
            schedule_->dueBy(static_cast<double>(*oldestDay_ + 1) * 86400);
    }
    return refusal;
}

void UsageQuota::refundBytes(const std::string& owner, std::uint64_t bytes)
{
    if (!store_)
        return;
    const long long day = static_cast<long long>(platform::WallClock::now() / 86400);
    store_->update("UPDATE usage_quota SET bytes = MAX(0, bytes - ?) WHERE owner = ? AND day = ?",
        {static_cast<long long>(bytes), owner, day});
}

std::optional<std::string> uploadRefusal(
    ServiceContext& context, const std::string& owner, const UploadPart& part, UploadKind kind)
{
    const std::string bytes = part.head(16); // a large upload stays on disk
    const bool picture = bytes.rfind("\xFF\xD8\xFF", 0) == 0 || bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0;
    const bool voice = bytes.rfind("OggS", 0) == 0;
    const bool film = bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0;
    if (kind == UploadKind::Picture && !picture)
        return std::string("图片格式不正确");
    if (kind == UploadKind::Voice && !voice)
        return std::string("语音格式不正确");
    if (kind == UploadKind::Work && !picture && !film)
        return std::string("文件格式不正确");
    // Only works (films) come beyond a body's limit, up to the client's 100 MiB.
    if (part.size() > (kind == UploadKind::Work && film ? kMaxFilmBytes : ServiceHttp::kBodyLimit))
        return std::string("文件过大");
    return context.quota.chargeBytes(owner, part.size());
}

namespace {

// Code points, with each emoticon code ("[name]", "#(name)" of at most eight) as one.
size_t shownCharacterCount(const std::string& text)
{
    std::vector<std::string_view> points;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        points.emplace_back(text.data() + i, next - i);
        i = next;
    }
    size_t count = 0;
    for (size_t i = 0; i < points.size(); ++count) {
        const bool bracket = points[i] == "[";
        const bool hash = points[i] == "#" && i + 1 < points.size() && points[i + 1] == "(";
        size_t end = i + 1;
        if (bracket || hash) {
            const std::string_view close = bracket ? "]" : ")";
            size_t at = i + (hash ? 2 : 1);
            const size_t limit = std::min(points.size(), at + 9);
            while (at < limit && points[at] != close)
                ++at;
            if (at < limit && at > i + (hash ? 2 : 1))
                end = at + 1;
        }
        i = end;
    }
    return count;
}

} // namespace

std::optional<std::string> overCap(const std::string& text, size_t cap, const std::string& what)
{
    // Cheap first: bytes within the cap fit; beyond 40 bytes a shown character
    // (an emoticon code of eight four-byte points) nothing fits.
    if (text.size() <= cap || (text.size() <= 40 * cap && shownCharacterCount(text) <= cap))
        return std::nullopt;
    return what + "过长,最多" + std::to_string(cap) + "字";
}

namespace {

// A strong validator of the content, so that a changed file is never resumed.
struct EntityTag {
    std::uint64_t hash = 1469598103934665603ULL;
    void add(const char* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 1099511628211ULL;
        }
    }
    std::string text() const
    {
        char tag[24];
        std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hash));
        return tag;
    }
};

// The tag of a file on disk, read in pieces (never whole in memory) and kept per
// path, size and modification time: uploads never change, so most files are read once.
std::optional<std::string> fileEntityTagOnDisk(const std::string& path, std::uintmax_t size)
{
    static std::mutex mutex;
    static std::map<std::string, std::pair<std::string, std::string>> known; // path -> (version, tag)
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    const std::string version
        = std::to_string(size) + "@" + std::to_string(modified.time_since_epoch().count());
    {
        std::lock_guard lock(mutex);
        auto found = known.find(path);
        if (found != known.end() && found->second.first == version)
            return found->second.second;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    EntityTag tag;
    std::vector<char> piece(64 * 1024);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        tag.add(piece.data(), static_cast<size_t>(in.gcount()));
    std::lock_guard lock(mutex);
    if (known.size() >= 4096)
        known.clear();
    known[path] = {version, tag.text()};
    return tag.text();
}

// "bytes=first-" or "bytes=first-last": the one range a download asks for.
bool parseByteRange(const std::string& value, size_t size, size_t& first, size_t& last)
{
    unsigned long long from = 0, to = 0;
    char tail = 0;
    if (std::sscanf(value.c_str(), "bytes=%llu-%llu%c", &from, &to, &tail) == 2) {
        first = from;
        last = std::min<unsigned long long>(to, size ? size - 1 : 0);
        return from <= to;
    }
    if (std::sscanf(value.c_str(), "bytes=%llu-%c", &from, &tail) == 1 && value.back() == '-') {
        first = from;
        last = size ? size - 1 : 0;
        return true;
    }
    return false;
}

} // namespace

ServiceReply rangedReply(
    std::uint64_t size, const std::string& tag, const std::string& type, const ServiceRequest& request)
{
    const std::string range = request.header("Range");
    const std::string ifRange = request.header("If-Range");
    size_t first = 0, last = 0;
    // A range of another version of the file (If-Range differs) gets the whole file.
    const bool ranged = !range.empty() && (ifRange.empty() || ifRange == tag)
        && parseByteRange(range, static_cast<size_t>(size), first, last);
    ServiceReply reply;
    if (!ranged) {
        reply = ServiceReply::bytes("", type);
        reply.fileLength = size;
    } else if (first >= size) {
        reply = ServiceReply::bytes("Range Not Satisfiable", "text/plain", 416);
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    } else {
        reply = ServiceReply::bytes("", type, 206);
        reply.fileOffset = first;
        reply.fileLength = last - first + 1;
        reply.headers.emplace_back("Content-Range",
            "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size));
    }
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    reply.headers.emplace_back("ETag", tag);
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

ServiceReply serveFile(const ServiceContext& context, const ServiceRequest& request)
{
    // "/files/<folder>/<name>": exactly two clean components, so nothing outside the folder is reached.
    const std::string prefix = "/files/";
    if (request.path.compare(0, prefix.size(), prefix) != 0)
        return ServiceReply::notFound();
    const std::string rest = request.path.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return ServiceReply::bytes("Forbidden", "text/plain", 403);
    const std::string folder = rest.substr(0, slash), requested = rest.substr(slash + 1);
    auto clean = [](const std::string& part) {
        return !part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos
            && part.find('\0') == std::string::npos && part[0] != '.';
    };
    if (!clean(folder) || !clean(requested))
        return ServiceReply::bytes("Forbidden", "text/plain", 403);
    const std::string base = context.store.folder() + "/files/" + folder + "/";
    std::string name = requested;
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    // "<stem>.web" is the community platform's web rendition of a picture: the picture itself here.
    if (endsWith(".web") && !platform::FileSystem::exists(base + name)) {
        const std::string stem = name.substr(0, name.size() - 4);
        for (const char* extension : {".jpg", ".png", ".jpeg"})
            if (platform::FileSystem::exists(base + stem + extension)) {
                name = stem + extension;
                break;
            }
    }
    // Sent from disk as the connection takes it: never the whole file in memory.
    std::error_code error;
    const std::string path = base + name;
    if (!std::filesystem::is_regular_file(path, error))
        return ServiceReply::notFound();
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto tag = error ? std::nullopt : fileEntityTagOnDisk(path, size);
    if (!tag)
        return ServiceReply::notFound();
    // The type is the content's, whatever the name says: an upload named ".jpg"
    // that is a PNG, or HTML behind a picture's first bytes, is never served as
    // what it is not (and "nosniff" keeps a browser from guessing otherwise).
    std::string head(16, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(in ? head.size() : static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    }
    std::string type = "application/octet-stream";
    if (head.rfind("\xFF\xD8\xFF", 0) == 0)
        type = "image/jpeg";
    else if (head.rfind("\x89PNG\r\n\x1A\n", 0) == 0)
        type = "image/png";
    else if (head.rfind("OggS", 0) == 0)
        type = endsWith(".spx") ? "audio/spx" : "audio/ogg";
    else if (head.size() >= 12 && head.compare(4, 4, "ftyp") == 0)
        type = head.compare(8, 4, "qt  ") == 0 ? "video/quicktime" : "video/mp4";
    else if (head.rfind("%PDF-", 0) == 0)
        type = "application/pdf";
    else if (endsWith(".txt"))
        type = "text/plain;charset=UTF-8";
    ServiceReply reply = rangedReply(size, *tag, type, request);
    if (reply.status == 200 || reply.status == 206)
        reply.file = path;
    return reply;
}

std::string serviceNow()
{
    const time_t t = static_cast<time_t>(platform::WallClock::now());
    struct tm local;
    localtime_r(&t, &local);
    char buffer[32];
    strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

std::string storeUpload(
    ServiceContext& context, const std::string& folder, const UploadPart& part, const std::string& extension)
{
    // The client's file name is not used: every upload gets a fresh name of our own.
    const std::string name = ServiceSecrets::randomHex(12) + extension;
    part.writeTo(context.store.folder() + "/files/" + folder + "/" + name);
    return context.filesBaseURL + "/files/" + folder + "/" + name;
}

void discardUpload(
    ServiceContext& context, const std::string& owner, const UploadPart& part, const std::string& address)
{
    if (address.rfind(context.filesBaseURL + "/files/", 0) == 0) {
        std::error_code error;
        std::filesystem::remove(context.store.folder() + address.substr(context.filesBaseURL.size()), error);
    }
    context.quota.refundBytes(owner, part.size());
}

std::uint64_t storedFieldBytes(const SqliteArguments& arguments)
{
    std::uint64_t bytes = 0;
    for (const SqliteValue& argument : arguments) {
        if (const auto* text = std::get_if<std::string>(&argument))
            bytes += text->size();
        else if (const auto* blob = std::get_if<std::vector<std::uint8_t>>(&argument))
            bytes += blob->size();
    }
    return bytes;
}

std::optional<std::string> storeChargedRows(ServiceContext& context, const std::string& owner,
    std::uint64_t bytes, const std::function<bool()>& store)
{
    if (auto refusal = context.quota.chargeBytes(owner, bytes))
        return refusal;
    if (!store()) {
        context.quota.refundBytes(owner, bytes);
        return std::string(kStoreFailed);
    }
    return std::nullopt;
}

std::optional<std::string> insertChargedRow(ServiceContext& context, const std::string& owner,
    const std::string& sql, const SqliteArguments& arguments, long long* id)
{
    long long stored = -1;
    auto refusal = storeChargedRows(context, owner, storedFieldBytes(arguments), [&] {
        stored = context.store.insert(sql, arguments);
        return stored >= 0;
    });
    if (!refusal && id)
        *id = stored;
    return refusal;
}

std::optional<std::string> insertChargedRows(ServiceContext& context, const std::string& owner,
    const std::string& sql, const std::vector<SqliteArguments>& rows)
{
    std::uint64_t bytes = 0;
    for (const auto& row : rows)
        bytes += storedFieldBytes(row);
    return storeChargedRows(context, owner, bytes, [&] {
        return context.store.transaction([&] {
            for (const auto& row : rows)
                context.store.query(sql, row);
            return true;
        });
    });
}

std::optional<std::string> updateChargedRow(ServiceContext& context, const std::string& owner,
    const std::string& sql, const SqliteArguments& arguments)
{
    // An update that matched no row keeps nothing: its bytes go back, as a refused one's.
    const std::uint64_t bytes = storedFieldBytes(arguments);
    if (auto refusal = context.quota.chargeBytes(owner, bytes))
        return refusal;
    const int changed = context.store.updateCounting(sql, arguments);
    if (changed <= 0)
        context.quota.refundBytes(owner, bytes);
    if (changed < 0)
        return std::string(kStoreFailed);
    return std::nullopt;
}

} // namespace hs::service
