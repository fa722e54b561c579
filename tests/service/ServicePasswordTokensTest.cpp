// What a password makes ends with it: setting, changing or resetting a
// password ends every phone token of the account but the changing phone's,
// and every session but the changer's; tokens guess together no faster than
// one address; making tokens never pushes the owner's phones out. Beside
// them: a request is a repeat only when it is the same request, and a phone's
// chat sign-ins from any screen are one device.
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServiceEnvelope.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatMailbox.h"
#include "server/ServiceContext.h"
#include "server/ServiceSecrets.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// How long a refusal says to wait (0: no wait, judged).
double toldWait(const Json& reply)
{
    const std::string desc = platform::jsonText(reply, "desc");
    const size_t at = desc.find("请");
    if (desc.find("秒后再试") == std::string::npos || at == std::string::npos)
        return 0;
    return std::atof(desc.c_str() + at + std::string("请").size());
}

class ServicePasswordTokensTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        platform::WallClock::set(platform::WallClock::now());
    }

    bool phoneKept(const std::string& account, const std::string& phone)
    {
        return service_->context()
            .store
            .queryOne("SELECT 1 FROM phone_tokens WHERE account = ? AND digest = ?",
                {account, service::ServiceSecrets::tokenDigest(phone)})
            .has_value();
    }
    bool sessionLive(const std::string& session)
    {
        return platform::jsonInt(commandFrom("127.0.0.1", "getuserinfo", {}, session), "result") == 1;
    }
    // Strangers at addresses parent03 never signed in from guess until the account holds them.
    void holdStrangers()
    {
        for (int i = 1; i <= 12; ++i) {
            const Json reply = signInFrom("127.0.6." + std::to_string(i), "parent03", "guess" + std::to_string(i));
            if (toldWait(reply) > 0)
                return;
        }
        ADD_FAILURE() << "the account never held strangers back";
    }
};

// The probe: 33 sign-ins of one account make its kept tokens (the owner's
// phone, signed in first, is never pushed out); the owner changes the password
// (by "setpwd" from its phone, or by a code sent to its number from a new
// phone); then the old tokens, guessing from a new address, have no guess
// judged, the owner's phone signs in with the new password, and every other
// session of the account has ended.
TEST_F(ServicePasswordTokensTest, AfterAPasswordChangeTheOldPasswordsTokensGuessNoMore)
{
    struct Change {
        const char* name;
        // Changes parent03's password to "654321" from the owner's phone; its token after.
        std::function<std::string(const std::string& phone, const std::string& session)> change;
    };
    const std::vector<Change> changes = {
        {"setpwd from the owner's phone",
            [this](const std::string& phone, const std::string& session) {
                const Json reply = commandFrom("127.0.5.1", "setpwd",
                    {{"original_pwd", *QLNEncrypt::encodeDES("123456")},
                        {"new_pwd", *QLNEncrypt::encodeDES("654321")}, {"flag", "0"}, {"phone_token", phone}},
                    session);
                EXPECT_EQ(platform::jsonInt(reply, "result"), 1) << reply.dump();
                return phone;
            }},
        {"a code sent to the number, entered on a new phone",
            [this](const std::string&, const std::string&) {
                const Json asked = commandFrom("127.0.5.200", "getdentify", {{"username", "parent03"}});
                EXPECT_EQ(platform::jsonInt(asked, "result"), 1) << asked.dump();
                const auto code = service_->context().store.queryOne(
                    "SELECT code FROM sms_codes WHERE account = 'user:3003' ORDER BY expires_at DESC LIMIT 1");
                EXPECT_TRUE(code.has_value());
                const Json reset = commandFrom("127.0.5.200", "send_pwd",
                    {{"username", "parent03"}, {"usertype", "3"}, {"dentify", code ? service::text(*code, 0) : ""},
                        {"newpassword", *QLNEncrypt::encodeDES("654321")},
                        {"phone_token", platform::jsonText(asked, "phone_token")}});
                EXPECT_EQ(platform::jsonInt(reset, "result"), 1) << reset.dump();
                return platform::jsonText(reset, "phone_token");
            }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each road on a fresh store and fresh counts.
        stopService();
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
        startService();
        // The owner's phone signs in first; then 32 sign-ins of whoever else knows the password.
        std::vector<std::string> phones, sessions;
        for (int i = 0; i < 33; ++i) {
            const Json reply = signInFrom("127.0.5." + std::to_string(1 + i), "parent03", "123456");
            ASSERT_EQ(platform::jsonInt(reply, "result"), 1) << i << ": " << reply.dump();
            phones.push_back(platform::jsonText(reply, "phone_token"));
            sessions.push_back(platform::jsonText(reply, "access_token"));
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM phone_tokens WHERE account = 'user:3003'"), 32);
        EXPECT_TRUE(phoneKept("user:3003", phones[0])) << "the owner's phone, signed in first, stays";
        EXPECT_FALSE(phoneKept("user:3003", phones[32])) << "the 33rd pushes out none signed in lately";

        holdStrangers();
        // The owner's phone signs in again (its session of now, the newest) and changes the password.
        platform::WallClock::set(platform::WallClock::now() + 1);
        const Json ownSignIn = signInFrom("127.0.5.1", "parent03", "123456", phones[0]);
        ASSERT_EQ(platform::jsonInt(ownSignIn, "result"), 1) << ownSignIn.dump();
        const std::string ownSession = platform::jsonText(ownSignIn, "access_token");
        const std::string owner = change.change(phones[0], ownSession);
        ASSERT_FALSE(owner.empty());

        int judged = 0;
        for (size_t i = 1; i < 32; ++i) {
            const Json reply = signInFrom("127.0.7.1", "parent03", "guess" + std::to_string(i), phones[i]);
            EXPECT_NE(platform::jsonInt(reply, "result"), 1) << reply.dump();
            judged += toldWait(reply) == 0;
        }
        EXPECT_EQ(judged, 0) << "an old token is no token: the account holds a new address back";
        EXPECT_EQ(count("SELECT COUNT(*) FROM phone_tokens WHERE account = 'user:3003'"), 1);
        EXPECT_TRUE(phoneKept("user:3003", owner));

        const Json again = signInFrom("127.0.8.1", "parent03", "654321", owner);
        EXPECT_EQ(platform::jsonInt(again, "result"), 1) << "the changing phone signs in: " << again.dump();
        for (size_t i = 1; i < 33; ++i)
            EXPECT_FALSE(sessionLive(sessions[i])) << "session " << i << " of the old password";
        const bool ownSessionKept = std::string(change.name).rfind("setpwd", 0) == 0;
        EXPECT_EQ(sessionLive(ownSession), ownSessionKept) << "the changer's own session";
    }
}

// Tokens of one account guess together no faster than one address, and their
// wrong passwords count toward the account's own bound: a stranger at a new
// address is then held back from its first try.
TEST_F(ServicePasswordTokensTest, TokensGuessingTogetherAreHeldAsOneAddressAndCountForTheAccount)
{
    std::vector<std::string> phones;
    for (int i = 0; i < 10; ++i)
        phones.push_back(platform::jsonText(signInFrom("127.0.5." + std::to_string(i + 1), "parent03", "123456"),
            "phone_token"));
    int judged = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < phones.size(); ++i) {
            const Json reply = signInFrom("127.0.7.1", "parent03", "guess", phones[i]);
            EXPECT_NE(platform::jsonInt(reply, "result"), 1);
            judged += toldWait(reply) == 0;
        }
    EXPECT_LE(judged, 5) << "ten tokens, one address's free failures";
    const Json stranger = signInFrom("127.0.9.1", "parent03", "guess");
    EXPECT_GT(toldWait(stranger), 0) << "the tokens' failures are the account's: " << stranger.dump();
}

// A request is a repeat only when it is the same request: another one sent
// with the same stamp and number (an anonymous caller's at the same address
// in the same second) is judged, and the same one again is refused.
TEST_F(ServicePasswordTokensTest, ARequestWithAnothersStampAndNumberIsNoRepeatButTheSameOneIs)
{
    // The flood's request is answered, so its envelope is kept.
    auto flood = terminalForm("getactcities", {});
    auto owner = terminalForm("login2", {{"username", "parent01"}, {"password", QLNEncrypt::QLNmd5("123456")},
                                    {"classid", "0"}, {"login_key", "1"}});
    owner["extend"] = flood["extend"];
    const Json answered = postTerminalFrom("127.0.0.7", flood);
    ASSERT_EQ(platform::jsonInt(answered, "result"), 1) << answered.dump();
    const Json signedIn = postTerminalFrom("127.0.0.7", owner);
    EXPECT_EQ(platform::jsonInt(signedIn, "result"), 1) << signedIn.dump();
    EXPECT_EQ(platform::jsonText(postTerminalFrom("127.0.0.7", owner), "desc"), "重复的请求,请重试");
    EXPECT_EQ(platform::jsonText(postTerminalFrom("127.0.0.8", owner), "desc"), "重复的请求,请重试") << "from anywhere";
}

// A phone's chat sign-ins from any screen name its place: one naming a place
// whose token lives is handed that token, and the user keeps one device row;
// a store with two rows of one place keeps one.
TEST_F(ServicePasswordTokensTest, ChatSignInsNamingThePhonesPlaceAreOneDevice)
{
    const std::string session = signIn("parent01");
    const std::string first = chatSignIn("13900000011", session);
    ASSERT_FALSE(first.empty());
    const std::string place = platform::Hex::encode(platform::Digest::sha1(first));
    for (const char* key : {"13900000011", "李小明家长", "3001"}) {
        const Json reply = call(ServerConfig::kIMBaseURL, "POST", "api/login",
            {{"userid", key}, {"token", session}, {"device", place}, {"v", "1.0"}, {"apnstoken", ""}});
        EXPECT_EQ(platform::jsonText(reply, "token"), first) << key;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE user_id = 3001"), 1);
    // Signed out of the chat, the phone signs in again naming its place: the
    // place moves to a new token, still one row.
    call(ServerConfig::kIMBaseURL, "POST", "api/logout", {{"token", first}});
    const std::string moved = platform::jsonText(call(ServerConfig::kIMBaseURL, "POST", "api/login",
                                                     {{"userid", "3001"}, {"token", session}, {"device", place}}),
        "token");
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(moved, first);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE user_id = 3001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE token = '" + moved + "'"), 1);

    // A store of an earlier version with two rows of one device.
    stopService();
    {
        service::ServiceStore store;
        std::string error;
        ASSERT_TRUE(store.open(dataFolder_, error)) << error;
        ASSERT_TRUE(store.execute("DROP INDEX IF EXISTS chat_devices_place"));
        ASSERT_TRUE(store.execute("INSERT INTO chat_devices(token, user_id, first_login, position, device) "
                                  "SELECT 'copy', user_id, first_login, position + 5, device FROM chat_devices "
                                  "WHERE token = ?",
            {moved}));
    }
    startService();
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE user_id = 3001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE token = 'copy'"), 0) << "the one further behind stays";
}

} // namespace
