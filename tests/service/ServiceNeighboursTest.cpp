// Callers behind one address (a school's network, a carrier's NAT) are each
// held to their own budget: whatever one of them sends, a right password signs
// in there and a signed-in user there is answered. And what the service keeps
// for a caller is bounded by that caller's own budget, in a fixed-size form.
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/WallClock.h"
#include "server/ReplayGuard.h"
#include "server/ServiceContext.h"
#include "server/ServiceSecrets.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;
using service::ReplayGuard;

namespace {

constexpr const char* kShared = "127.0.0.7"; // the address the callers share

class ServiceNeighboursTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        platform::WallClock::set(platform::WallClock::now());
    }

    // The user centre's sign-in of `phone` from `from`.
    Json centreSignInFrom(const std::string& from, const std::string& phone, const std::string& password)
    {
        const auto fields = *ServiceEnvelope::userCenterFields(
            "login", {{"account", phone}, {"password", QLNEncrypt::QLNmd5(password)}}, std::string(), true);
        return Json::parse(
            bodyOf(formPost(service_->port("usercentre"), "/educloud_yl/api/clicentApi/terminal", fields, from)),
            nullptr, false);
    }
    // A user-centre command from `from`, without a session.
    Json centreFrom(
        const std::string& from, const std::string& command, const platform::FormFields& parameters)
    {
        const auto fields = *ServiceEnvelope::userCenterFields(command, parameters, std::string(), true);
        return Json::parse(bodyOf(formPost(service_->port("usercentre"),
                               "/educloud_yl/api/clicentApi/terminal", fields, from)),
            nullptr, false);
    }
    // A wrong password of a made-up name from `from`, as the sign-in judges it
    // (the password check itself left out: a name of nobody has none).
    std::optional<std::string> madeUpAttempt(const std::string& name, const std::string& from)
    {
        return service::passwordAttempt(
            service_->context(), name, from, [] { return std::optional<std::string>(); }, [] { return false; },
            "用户名或密码错误");
    }
};

// The table of what others at the address send; after each, at that address, a
// right password signs in (by the terminal's and the user centre's sign-in), a
// signed-in user's read and version check are answered, and the attacker is
// the one slowed.
TEST_F(ServiceNeighboursTest, WhateverOneCallerSendsARightPasswordSignsInAndASignedInReadIsAnswered)
{
    auto& context = service_->context();
    const std::string reader = signIn("parent02"); // signed in before, reading at the address
    ASSERT_FALSE(reader.empty());
    struct Caller {
        const char* name;
        std::function<void()> send;
        // The attacker's own next request, and whether it is refused or slowed.
        std::function<bool()> attackerHeld;
    };
    const std::vector<Caller> callers = {
        {"an anonymous flood filling the address's envelopes",
            [&] {
                // Answered anonymous requests: a few over the wire, the rest as the
                // guard keeps them, up to the address's share and past it.
                for (int i = 0; i < 20; ++i)
                    ASSERT_EQ(platform::jsonInt(commandFrom(kShared, "getactcities", {}), "result"), 1);
                for (size_t i = 0; i < ReplayGuard::kPerAddress + 100; ++i)
                    context.envelopes.claim("flood " + std::to_string(i), kShared, true).keep();
                EXPECT_EQ(context.envelopes.rememberedFrom(kShared), ReplayGuard::kPerAddress)
                    << "the address keeps no more than its share";
            },
            [&] {
                EXPECT_EQ(context.envelopes.rememberedFrom(kShared), ReplayGuard::kPerAddress);
                return false; // turned over within its own share, never refusing
            }},
        {"wrong passwords of made-up names",
            [&] {
                for (int i = 0; i < 150; ++i)
                    madeUpAttempt("nobody" + std::to_string(i), kShared);
            },
            [&] {
                const auto refusal = madeUpAttempt("nobody-next", kShared);
                return refusal && refusal->find("秒后再试") != std::string::npos;
            }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        caller.send();
        const Json signedIn = signInFrom(kShared, "parent01", "123456");
        EXPECT_EQ(platform::jsonInt(signedIn, "result"), 1) << signedIn.dump();
        const Json centre = centreSignInFrom(kShared, "13900000011", "123456");
        EXPECT_EQ(platform::jsonInt(centre, "ret"), 1) << centre.dump();
        const Json read = commandFrom(kShared, "getnoticenum", {{"v", "1.0"}}, reader);
        EXPECT_EQ(platform::jsonInt(read, "result"), 1) << read.dump();
        const Json version = commandFrom(kShared, "uploadversion", {{"clientinfo", "YN,1,i01"}}, reader);
        EXPECT_NE(platform::jsonText(version, "desc"), "操作过于频繁,请稍后再试") << version.dump();
        EXPECT_EQ(platform::jsonInt(commandFrom("127.0.0.8", "getactcities", {}), "result"), 1)
            << "another address";
        if (std::string(caller.name).find("made-up") != std::string::npos)
            EXPECT_TRUE(caller.attackerHeld()) << "the guesser waits";
        else
            caller.attackerHeld();
    }
    // An account tried from an address past its count gets its first try, then waits.
    EXPECT_EQ(platform::jsonText(signInFrom(kShared, "parent03", "guess"), "desc"), "用户名或密码错误");
    EXPECT_NE(platform::jsonText(signInFrom(kShared, "parent03", "123456"), "desc").find("秒后再试"),
        std::string::npos);
    EXPECT_EQ(platform::jsonInt(signInFrom("127.0.0.8", "parent03", "123456"), "result"), 1)
        << "only at that address";
}

// Code requests naming other accounts past the address's count slow the
// address, never an account's own first code: a parent at the address asking
// for its reset code gets it, by the terminal and by the user centre, and only
// its own second request waits.
TEST_F(ServiceNeighboursTest, CodeRequestsOfOtherAccountsNeverKeepAnAccountFromItsFirstCode)
{
    auto& context = service_->context();
    for (int i = 0; i < 150; ++i)
        service::codeRequestRefusal(context, "user:" + std::to_string(900000 + i), kShared);
    ASSERT_TRUE(context.codesByPeer.spent(std::string("peer:") + kShared)) << "the address is past its count";
    const Json code = commandFrom(kShared, "getdentify", {{"username", "parent01"}});
    EXPECT_EQ(platform::jsonInt(code, "result"), 1) << code.dump();
    EXPECT_NE(platform::jsonText(commandFrom(kShared, "getdentify", {{"username", "parent01"}}), "desc")
                  .find("秒后再试"),
        std::string::npos)
        << "its own next request waits";
    EXPECT_FALSE(service::codeRequestRefusal(context, "net:900001", kShared).has_value())
        << "another account's first";
    EXPECT_TRUE(service::codeRequestRefusal(context, "phone:13999999999", kShared).has_value())
        << "a number no account has is held with the address";
}

// Requests of made-up names that their command refuses cost the address's
// write rate nothing: after twice its burst of them, a phone registering there
// (no account yet: the address's own write) still gets its code.
TEST_F(ServiceNeighboursTest, RefusedWritesOfMadeUpNamesLeaveTheAddresssRateToItsNeighbours)
{
    for (int i = 0; i < 2 * static_cast<int>(service::UsageQuota::kWriteBurst); ++i) {
        const Json refused = commandFrom(kShared, "getdentify", {{"username", "nobody" + std::to_string(i)}});
        ASSERT_EQ(platform::jsonText(refused, "desc"), "用户不存在") << i << ": " << refused.dump();
    }
    const auto fields = *ServiceEnvelope::userCenterFields(
        "sendSMSCode", {{"account", "13900000077"}, {"smsType", "1"}}, std::string(), true);
    const Json code = Json::parse(
        bodyOf(formPost(service_->port("usercentre"), "/educloud_yl/api/clicentApi/terminal", fields, kShared)),
        nullptr, false);
    EXPECT_EQ(platform::jsonText(code, "desc"), "验证码已发送") << code.dump();
}

// Made-up names keep nothing of their own: from 10,000 addresses the limits
// keep one fixed-size count per address, and no name.
TEST_F(ServiceNeighboursTest, MadeUpNamesFromManyAddressesKeepOneCountPerAddress)
{
    auto& context = service_->context();
    constexpr int kAddresses = 10000;
    for (int i = 0; i < kAddresses; ++i)
        for (int attempt = 0; attempt < 3; ++attempt)
            madeUpAttempt(std::string(64, static_cast<char>('a' + attempt)) + std::to_string(i),
                "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1");
    EXPECT_EQ(context.signInsByAccount.keys(), 0u) << "a name of nobody is no account";
    EXPECT_EQ(context.signInsByPair.keys(), 0u);
    EXPECT_EQ(context.signInsByPeer.keys(), static_cast<size_t>(kAddresses));
    EXPECT_LE(context.signInsByPeer.keyBytes(), kAddresses * 32u) << "fixed-size, whatever the name";
    EXPECT_LE(context.lineRate.subjects(), 2 * service::LineRate::kMaxSubjects);
}

// The write rates keep a fixed-size entry per writer with a bound in all: a
// writer from each of more addresses than the bound, each having written once
// within the minute, leaves the bound, and a writer that spent its burst stays
// held to its rate.
TEST_F(ServiceNeighboursTest, WriteRatesKeepAFixedSizeEntryPerWriterWithABoundInAll)
{
    service::UsageQuota quota;
    const std::string spender = "user:3001@" + std::string(kShared);
    for (int i = 0; i < service::UsageQuota::kWriteBurst; ++i)
        ASSERT_FALSE(quota.chargeWrite(spender).has_value());
    ASSERT_TRUE(quota.chargeWrite(spender).has_value());
    const size_t writers = service::UsageQuota::kMaxWriters + 1000;
    for (size_t i = 0; i < writers; ++i)
        quota.chargeWrite("peer:10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "."
            + std::to_string(i % 256) + std::string(40, 'x'));
    EXPECT_LE(quota.writers(), service::UsageQuota::kMaxWriters);
    EXPECT_LE(quota.writerBytes(), service::UsageQuota::kMaxWriters * 32u) << "fixed-size, whatever the name";
    EXPECT_TRUE(quota.chargeWrite(spender).has_value()) << "the spender is still held";
}

// How long a refusal says to wait (0: no wait, judged).
double waitOf(const Json& reply)
{
    const std::string desc = platform::jsonText(reply, "desc") + platform::jsonText(reply, "msg");
    const size_t at = desc.find("请");
    if (desc.find("秒后再试") == std::string::npos || at == std::string::npos)
        return 0;
    return std::atof(desc.c_str() + at + std::string("请").size());
}

// A phone's sign-in road to one account: the terminal's "login2" of parent01,
// the user centre's "login" of parent01's internet account; the reset by a
// verification code sent to the account's number.
struct PhoneRoad {
    const char* name;
    std::string account; // the key its verification codes are kept under
    std::function<Json(const std::string& from, const std::string& password, const std::string& phone)>
        signIn;
    std::function<bool(const Json&)> signedIn;
    std::function<std::string(const Json&)> phoneOf; // the phone token a reply hands back
    std::function<Json(const std::string& from)> requestCode;
    std::function<Json(const std::string& from, const std::string& code, const std::string& password,
        const std::string& phone)>
        reset;
};

class ServicePhoneTokensTest : public ServiceNeighboursTest {
protected:
    std::vector<PhoneRoad> roads()
    {
        const auto net = service_->context().store.queryOne(
            "SELECT id FROM net_accounts WHERE phone = ?", {std::string("13900000011")});
        EXPECT_TRUE(net.has_value());
        const std::string netAccount = "net:" + std::to_string(net ? service::number(*net, 0) : 0);
        const auto dataOf = [](const Json& reply) {
            return reply.is_object() && reply.contains("data") && reply["data"].is_object() ? reply["data"]
                                                                                            : Json::object();
        };
        return {
            {"the terminal", "user:3001",
                [this](const std::string& from, const std::string& password, const std::string& phone) {
                    return signInFrom(from, "parent01", password, phone);
                },
                [](const Json& reply) { return platform::jsonInt(reply, "result") == 1; },
                [](const Json& reply) { return platform::jsonText(reply, "phone_token"); },
                [this](const std::string& from) {
                    return commandFrom(from, "getdentify", {{"username", "parent01"}});
                },
                [this](const std::string& from, const std::string& code, const std::string& password,
                    const std::string& phone) {
                    platform::FormFields fields{{"username", "parent01"}, {"usertype", "3"},
                        {"dentify", code}, {"newpassword", *QLNEncrypt::encodeDES(password)}};
                    if (!phone.empty())
                        fields["phone_token"] = phone;
                    return commandFrom(from, "send_pwd", fields);
                }},
            {"the user centre", netAccount,
                [this](const std::string& from, const std::string& password, const std::string& phone) {
                    platform::FormFields fields{
                        {"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5(password)}};
                    if (!phone.empty())
                        fields["phone_token"] = phone;
                    return centreFrom(from, "login", fields);
                },
                [](const Json& reply) { return platform::jsonInt(reply, "ret") == 1; },
                [dataOf](const Json& reply) { return platform::jsonText(dataOf(reply), "phone_token"); },
                [this](const std::string& from) {
                    return centreFrom(from, "sendSMSCode", {{"account", "13900000011"}, {"smsType", "3"}});
                },
                [this](const std::string& from, const std::string& code, const std::string& password,
                    const std::string& phone) {
                    platform::FormFields fields{{"account", "13900000011"},
                        {"password", QLNEncrypt::QLNmd5(password)}, {"smsCode", code}};
                    if (!phone.empty())
                        fields["phone_token"] = phone;
                    return centreFrom(from, "resetPassword", fields);
                }},
        };
    }
    // The code the account's number received last (the console's SMS).
    std::string liveCode(const std::string& account)
    {
        auto row = service_->context().store.queryOne(
            "SELECT code FROM sms_codes WHERE account = ? ORDER BY expires_at DESC LIMIT 1", {account});
        return row ? service::text(*row, 0) : std::string();
    }
    // Each stranger sends wrong passwords while they are judged, until it is told
    // to wait (eight at most); the longest wait any of them was told.
    double strangersGuess(const PhoneRoad& road, const std::vector<std::string>& strangers, int& held)
    {
        double longest = 0;
        for (const std::string& stranger : strangers)
            for (int i = 0; i < 8; ++i) {
                const Json reply = road.signIn(stranger, "guess" + std::to_string(++guesses_), "");
                EXPECT_FALSE(road.signedIn(reply)) << reply.dump();
                const double wait = waitOf(reply);
                if (wait > 0) {
                    ++held;
                    longest = std::max(longest, wait);
                    break;
                }
            }
        return longest;
    }
    static std::vector<std::string> elsewhere(int count)
    {
        std::vector<std::string> addresses;
        for (int i = 1; i <= count; ++i)
            addresses.push_back("127.0.1." + std::to_string(i));
        return addresses;
    }
    int guesses_ = 0;
};

// Strangers sending wrong passwords for parent01 whenever their wait has ended,
// from the address parent01 signs in from (a school's or a carrier's NAT, a
// shared home), from eleven others, or both: parent01's phone, named by the
// token it was handed at its first sign-in, signs in every time, there and from
// addresses it never used (mobile data), and the strangers are the ones slowed.
TEST_F(ServicePhoneTokensTest, AParentsOwnPhoneSignsInWhateverStrangersSendForItsAccount)
{
    struct Attack {
        const char* name;
        std::vector<std::string> strangers;
        bool ownerMoves; // the phone signs in from an address it never used, each time
    };
    std::vector<std::string> everywhere = elsewhere(11);
    everywhere.push_back(kShared);
    const Attack attacks[] = {
        {"a stranger at the parent's own address", {kShared}, false},
        {"strangers at eleven other addresses", elsewhere(11), true},
        {"strangers there and elsewhere", everywhere, true},
    };
    for (const PhoneRoad& road : roads()) {
        SCOPED_TRACE(road.name);
        const Json first = road.signIn(kShared, "123456", "");
        ASSERT_TRUE(road.signedIn(first)) << first.dump();
        const std::string phone = road.phoneOf(first);
        ASSERT_FALSE(phone.empty()) << "the phone is handed its token: " << first.dump();
        int fresh = 0;
        for (const Attack& attack : attacks) {
            SCOPED_TRACE(attack.name);
            int held = 0, signedIn = 0;
            constexpr int kRounds = 24;
            for (int round = 0; round < kRounds; ++round) {
                const double wait = strangersGuess(road, attack.strangers, held);
                const std::string from = attack.ownerMoves ? "127.0.2." + std::to_string(++fresh) : kShared;
                const Json owner = road.signIn(from, "123456", phone);
                if (road.signedIn(owner)) {
                    ++signedIn;
                    EXPECT_EQ(road.phoneOf(owner), phone) << "a known phone keeps its token";
                } else {
                    ADD_FAILURE() << "round " << round << " from " << from << ": " << owner.dump();
                }
                // The strangers' next tries come as their waits end.
                platform::WallClock::set(platform::WallClock::now() + wait);
            }
            EXPECT_EQ(signedIn, kRounds);
            EXPECT_GT(held, 0) << "the strangers are slowed";
            // Their waits have ended: each is judged once more, then waits again.
            int heldAfter = 0;
            strangersGuess(road, attack.strangers, heldAfter);
            EXPECT_EQ(heldAfter, static_cast<int>(attack.strangers.size()))
                << "each stranger waits at the end";
        }
    }
}

// Only a token the service handed to a phone of the account counts: another
// account's, a made-up one, one altered or too long is no token, and the sign-in
// with it is held as any other is. A phone's own wrong passwords slow that phone
// (a token taken from a phone guesses no faster than an address), and the
// service keeps only the token's digest.
TEST_F(ServicePhoneTokensTest, ATokenOfAnotherAccountOrAMadeUpOneCountsForNothing)
{
    const Json own = signInFrom(kShared, "parent01", "123456");
    const std::string phone = platform::jsonText(own, "phone_token");
    ASSERT_FALSE(phone.empty()) << own.dump();
    const std::string other
        = platform::jsonText(signInFrom("127.0.3.1", "parent02", "123456"), "phone_token");
    ASSERT_FALSE(other.empty());
    ASSERT_NE(other, phone) << "another phone, another token";
    const PhoneRoad road = roads().front();
    int held = 0;
    strangersGuess(road, {kShared}, held);
    ASSERT_GT(held, 0);
    std::string altered = phone;
    altered[0] = altered[0] == 'a' ? 'b' : 'a';
    const struct {
        const char* name;
        std::string token;
    } tokens[] = {
        {"another account's", other},
        {"made up", std::string(64, 'a')},
        {"altered", altered},
        {"too long", phone + std::string(200, '0')},
    };
    for (const auto& token : tokens) {
        SCOPED_TRACE(token.name);
        const Json reply = signInFrom(kShared, "parent01", "123456", token.token);
        EXPECT_GT(waitOf(reply), 0) << reply.dump();
    }
    EXPECT_EQ(platform::jsonInt(signInFrom(kShared, "parent01", "123456", phone), "result"), 1);

    // The phone's own guesses: five free, then it waits, whatever others do.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            platform::jsonText(signInFrom(kShared, "parent01", "guess", phone), "desc"), "用户名或密码错误");
    const Json waiting = signInFrom(kShared, "parent01", "123456", phone);
    EXPECT_GT(waitOf(waiting), 0) << waiting.dump();
    platform::WallClock::set(platform::WallClock::now() + waitOf(waiting));
    EXPECT_EQ(platform::jsonInt(signInFrom(kShared, "parent01", "123456", phone), "result"), 1);
    EXPECT_EQ(platform::jsonInt(signInFrom("127.0.3.1", "parent02", "123456", other), "result"), 1)
        << "the other phone was never slowed by this one";

    auto& store = service_->context().store;
    const auto kept = [&](const std::string& digest) {
        return store
            .queryOne("SELECT 1 FROM phone_tokens WHERE account = ? AND digest = ?",
                {std::string("user:3001"), digest})
            .has_value();
    };
    EXPECT_FALSE(kept(phone)) << "the token itself is never kept";
    EXPECT_TRUE(kept(service::ServiceSecrets::tokenDigest(phone)));
}

// A new phone whose sign-in strangers hold back (at its address and from
// elsewhere) gets in by the verification code sent to the account's number:
// the reset that code allows hands the phone its token, and from then on it
// signs in whatever the strangers go on sending.
TEST_F(ServicePhoneTokensTest, ANewPhoneHeldBackGetsInByTheVerificationCodeAndIsThenKnown)
{
    std::vector<std::string> strangers = elsewhere(11);
    strangers.push_back(kShared);
    for (const PhoneRoad& road : roads()) {
        SCOPED_TRACE(road.name);
        int held = 0;
        strangersGuess(road, strangers, held);
        ASSERT_GT(held, 0);
        const Json there = road.signIn(kShared, "123456", "");
        EXPECT_GT(waitOf(there), 0) << "held back at the strangers' address: " << there.dump();
        const Json fresh = road.signIn("127.0.4.1", "123456", "");
        EXPECT_GT(waitOf(fresh), 0) << "and anywhere it never signed in: " << fresh.dump();

        const Json asked = road.requestCode(kShared);
        ASSERT_EQ(waitOf(asked), 0) << asked.dump();
        const std::string code = liveCode(road.account);
        ASSERT_EQ(code.size(), 6u);
        const Json reset = road.reset(kShared, code, "654321", "");
        const std::string phone = road.phoneOf(reset);
        ASSERT_FALSE(phone.empty()) << "the phone that entered the code is known: " << reset.dump();

        for (int round = 0; round < 6; ++round) {
            const double wait = strangersGuess(road, strangers, held);
            for (const std::string& from : {std::string(kShared), "127.0.4." + std::to_string(round + 2)}) {
                const Json owner = road.signIn(from, "654321", phone);
                EXPECT_TRUE(road.signedIn(owner))
                    << "round " << round << " from " << from << ": " << owner.dump();
            }
            platform::WallClock::set(platform::WallClock::now() + wait);
        }
    }
}

// The sign-in chain's other proofs of the password name the phone too (the user
// centre's copy of it, "updateQlnPass", which the chain sends next; a password
// change, "setpwd"): a stranger at the phone's address holds them back only
// when they come without its token.
TEST_F(ServicePhoneTokensTest, ThePhonesOtherProofsOfThePasswordPassWhateverStrangersSend)
{
    const Json first = signInFrom(kShared, "parent01", "123456");
    const std::string phone = platform::jsonText(first, "phone_token");
    const std::string session = platform::jsonText(first, "access_token");
    ASSERT_FALSE(phone.empty());
    int held = 0;
    strangersGuess(roads().front(), {kShared}, held);
    ASSERT_GT(held, 0);
    const auto withPhone = [](platform::FormFields fields, const std::string& token) {
        if (!token.empty())
            fields["phone_token"] = token;
        return fields;
    };
    const auto copy = [&](const std::string& token) {
        auto fields = *ServiceEnvelope::userCenterFields(
            "updateQlnPass", withPhone({{"passwd", "123456"}, {"userid", "parent01"}}, token), session, true);
        fields["extend"] = *QLNEncrypt::extendDES(session, platform::WallClock::now(), ++serial_);
        return Json::parse(bodyOf(formPost(service_->port("usercentre"),
                               "/educloud_yl/api/clicentApi/terminal", fields, kShared)),
            nullptr, false);
    };
    const auto change = [&](const std::string& token) {
        return commandFrom(kShared, "setpwd",
            withPhone({{"original_pwd", *QLNEncrypt::encodeDES("123456")},
                          {"new_pwd", *QLNEncrypt::encodeDES("123456")}, {"flag", "0"}},
                token),
            session);
    };
    const Json copyWithout = copy("");
    EXPECT_GT(waitOf(copyWithout), 0) << copyWithout.dump();
    const Json copyWith = copy(phone);
    EXPECT_EQ(platform::jsonInt(copyWith, "ret"), 1) << copyWith.dump();
    const Json changeWithout = change("");
    EXPECT_GT(waitOf(changeWithout), 0) << changeWithout.dump();
    const Json changeWith = change(phone);
    EXPECT_EQ(platform::jsonInt(changeWith, "result"), 1) << changeWith.dump();
}

// What strangers send on the code road (from the owner's own address, a NAT,
// from others, asking for codes, sending wrong ones, or both) between a new
// phone's request and its entering the code the account's number received:
// the code still resets the password, the phone is known from then on and
// signs in, and no stranger's wrong code took a code away.
TEST_F(ServicePhoneTokensTest, ANewPhonesCodeResetsThePasswordWhateverStrangersSendOnTheCodeRoad)
{
    constexpr const char* kWrong = "000000"; // no code is ever this
    struct Strangers {
        const char* name;
        // What came before the owner's request (then refused as too frequent), when anything did.
        std::function<void(const PhoneRoad&)> first;
        std::function<void(const PhoneRoad&)> send;
    };
    // A request from `from`, after the wait it is told of (a stranger asking as
    // soon as it may): it was sent.
    const auto askWhenLet = [this](const PhoneRoad& road, const std::string& from) {
        Json reply = road.requestCode(from);
        if (const double wait = waitOf(reply); wait > 0) {
            platform::WallClock::set(platform::WallClock::now() + wait);
            reply = road.requestCode(from);
        }
        EXPECT_EQ(waitOf(reply), 0) << reply.dump();
        EXPECT_FALSE(road.phoneOf(reply).empty()) << "a stranger that asks is handed a token too";
    };
    const auto wrongCodes = [&](const PhoneRoad& road, const std::string& from, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_FALSE(road.signedIn(road.reset(from, kWrong, "999999", "")));
    };
    // More than the address's burst of writes for the account, at once.
    const int flood = 2 * static_cast<int>(service::UsageQuota::kWriteBurst);
    const auto requests = [&](const PhoneRoad& road, const std::string& from, int count) {
        for (int i = 0; i < count; ++i)
            road.requestCode(from);
    };
    const Strangers cases[] = {
        {"a stranger at the owner's address asks for codes", nullptr,
            [&](const PhoneRoad& road) {
                askWhenLet(road, kShared);
                askWhenLet(road, kShared);
            }},
        {"strangers elsewhere ask for codes", nullptr,
            [&](const PhoneRoad& road) {
                askWhenLet(road, "127.0.1.1");
                askWhenLet(road, "127.0.1.2");
            }},
        {"a stranger at the owner's address sends wrong codes", nullptr,
            [&](const PhoneRoad& road) { wrongCodes(road, kShared, 8); }},
        {"a stranger at the owner's address floods the account with wrong codes", nullptr,
            [&](const PhoneRoad& road) { wrongCodes(road, kShared, flood); }},
        {"strangers at eleven other addresses send wrong codes", nullptr,
            [&](const PhoneRoad& road) {
                for (const std::string& from : elsewhere(11))
                    wrongCodes(road, from, 3);
            }},
        {"strangers there and elsewhere ask for codes and send wrong ones", nullptr,
            [&](const PhoneRoad& road) {
                askWhenLet(road, kShared);
                wrongCodes(road, kShared, 8);
                for (const std::string& from : elsewhere(11)) {
                    wrongCodes(road, from, 3);
                    if (from == "127.0.1.1")
                        askWhenLet(road, from);
                }
            }},
        {"a stranger asked first and asks again after the owner's refused request",
            [&](const PhoneRoad& road) { askWhenLet(road, "127.0.1.1"); },
            [&](const PhoneRoad& road) { askWhenLet(road, "127.0.1.1"); }},
        {"a stranger at the owner's address floods the account with requests, before and after",
            [&](const PhoneRoad& road) {
                askWhenLet(road, kShared);
                requests(road, kShared, flood);
            },
            [&](const PhoneRoad& road) { requests(road, kShared, flood); }},
    };
    for (const PhoneRoad& road : roads()) {
        SCOPED_TRACE(road.name);
        for (const Strangers& strangers : cases) {
            SCOPED_TRACE(strangers.name);
            // Each case on its own: the earlier codes and counts have aged out.
            platform::WallClock::set(platform::WallClock::now() + 3 * 3600);
            if (strangers.first)
                strangers.first(road);
            const Json asked = road.requestCode(kShared);
            EXPECT_EQ(waitOf(asked) > 0, strangers.first != nullptr) << asked.dump();
            // The phone keeps the token a request that was sent hands it, and names it with the code.
            const std::string asker = road.phoneOf(asked);
            const std::string code = liveCode(road.account);
            ASSERT_EQ(code.size(), 6u);
            strangers.send(road);
            const Json reset = road.reset(kShared, code, "654321", asker);
            EXPECT_TRUE(road.signedIn(reset)) << "the owner's code: " << reset.dump();
            const std::string phone = road.phoneOf(reset);
            if (phone.empty())
                continue;
            const Json owner = road.signIn(kShared, "654321", phone);
            EXPECT_TRUE(road.signedIn(owner)) << "the owner's phone signs in: " << owner.dump();
            EXPECT_FALSE(road.signedIn(road.reset(kShared, code, "999999", phone))) << "a code works once";
        }
    }
}

// The bound against guessing from many addresses: callers that did not ask for
// a live code (each with five tries of its own) share ten wrong tries of the
// account an hour, past which even the right code from them is refused; the
// phone that asked keeps its own five tries whatever they sent.
TEST_F(ServicePhoneTokensTest, CallersThatDidNotAskShareABoundThePhoneThatAskedKeepsItsOwnTries)
{
    const auto refusalOf = [](const Json& reply) {
        return platform::jsonText(reply, "desc") + platform::jsonText(reply, "msg");
    };
    for (const PhoneRoad& road : roads()) {
        SCOPED_TRACE(road.name);
        platform::WallClock::set(platform::WallClock::now() + 3 * 3600);
        const Json asked = road.requestCode(kShared);
        const std::string asker = road.phoneOf(asked);
        EXPECT_FALSE(asker.empty()) << asked.dump();
        const std::string code = liveCode(road.account);
        int judged = 0;
        for (const std::string& from : elsewhere(11))
            for (int i = 0; i < 3; ++i)
                judged += refusalOf(road.reset(from, "000000", "999999", "")).find("验证码错误次数过多")
                    == std::string::npos;
        EXPECT_EQ(judged, 10) << "ten wrong codes judged in all";
        const Json stranger = road.reset("127.0.5.1", code, "999999", "");
        EXPECT_FALSE(road.signedIn(stranger))
            << "the right code from a caller that did not ask, past the bound";
        EXPECT_EQ(refusalOf(stranger), "验证码错误次数过多,请重新获取");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(refusalOf(road.reset(kShared, "000000", "654321", asker)), "验证码错误");
        const Json owner = road.reset(kShared, code, "654321", asker);
        EXPECT_TRUE(road.signedIn(owner)) << "the asker's fifth try: " << owner.dump();
        EXPECT_TRUE(road.signedIn(road.signIn(kShared, "654321", road.phoneOf(owner))));
    }
}

// A number registering from behind a stranger's address: the stranger's wrong
// codes for the number, more than a caller may send, leave the phone that asked
// (naming the token its request was handed) its own tries, and it registers.
TEST_F(ServicePhoneTokensTest, ANumberRegisteringPastAStrangersWrongCodesAtItsAddressRegisters)
{
    const std::string number = "13900000088";
    const Json asked = centreFrom(kShared, "sendSMSCode", {{"account", number}, {"smsType", "2"}});
    ASSERT_EQ(platform::jsonInt(asked, "ret"), 1) << asked.dump();
    const std::string phone = platform::jsonText(asked.value("data", Json::object()), "phone_token");
    EXPECT_FALSE(phone.empty()) << asked.dump();
    const std::string code = liveCode("phone:" + number);
    const auto registration = [&](const std::string& smsCode, const std::string& token) {
        platform::FormFields fields{
            {"account", number}, {"password", QLNEncrypt::QLNmd5("123456")}, {"smsCode", smsCode}};
        if (!token.empty())
            fields["phone_token"] = token;
        return centreFrom(kShared, "register", fields);
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(platform::jsonInt(registration("000000", ""), "ret"), 0);
    const Json registered = registration(code, phone);
    EXPECT_EQ(platform::jsonInt(registered, "ret"), 1) << registered.dump();
    EXPECT_EQ(platform::jsonInt(centreSignInFrom(kShared, number, "123456"), "ret"), 1);
}

} // namespace
