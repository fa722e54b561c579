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

    // A terminal command from `from` in a sound envelope of `token` ("(null)":
    // none), numbered so that none repeats another: the reply's JSON.
    Json commandFrom(const std::string& from, const std::string& command, const platform::FormFields& parameters,
        const std::string& token = "(null)")
    {
        auto fields = *ServiceEnvelope::terminalFields(command, parameters, token);
        fields["extend"] = *QLNEncrypt::extendDES(token, platform::WallClock::now(), ++serial_);
        return Json::parse(
            bodyOf(formPost(service_->port("terminal"), "/rariro/terminal/terminal.do", fields, from)), nullptr,
            false);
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
    Json signInFrom(const std::string& from, const std::string& login, const std::string& password)
    {
        return commandFrom(from, "login2",
            {{"username", login}, {"password", QLNEncrypt::QLNmd5(password)}, {"classid", "0"},
                {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}});
    }
    // A wrong password of a made-up name from `from`, as the sign-in judges it
    // (the password check itself left out: a name of nobody has none).
    std::optional<std::string> madeUpAttempt(const std::string& name, const std::string& from)
    {
        return service::passwordAttempt(
            service_->context(), name, from, [] { return std::optional<std::string>(); }, [] { return false; },
            "用户名或密码错误");
    }

    std::uint32_t serial_ = 0;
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

} // namespace
