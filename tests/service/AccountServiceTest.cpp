// The account-management commands of the stand-in service, sent by the
// program's own clients: binding, switching and unbinding service accounts of
// the caller's own internet account, the password change with its old password
// for the signed-in account only, and nicknames of the caller's own accounts.
#include "ServiceFixture.h"

#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/PasswordChange.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Sends account commands through the shared client objects and checks both the replies and what
// the sign-in state or the database holds afterwards. A test first calls signInService or
// signInInternet, which leave tokens and account names in LoginerUtil and UserDefaults; the client
// calls themselves carry no token argument. The ask helper turns a callback into a returned Json,
// so each step of a test sees the effects of the step before. Signing in again within a test
// replaces the caller but keeps what the service has stored, which is how one family's access to
// another's accounts is tried.
class AccountServiceTest : public ServiceFixture {
protected:
    void TearDown() override
    {
        // The secrets live outside the fixture object, so they would outlast the test and sign the
        // next one in unless they are removed here.
        for (const char* key : {"accessToken", "accessToken_net", "KEY_PWD_NOW"})
            LoginerUtil::setSecret(key, std::nullopt);
        ServiceFixture::TearDown();
    }

    // Signed in with a seeded service account and, as the sign-in chain goes on to
    // it, the internet account of its number.
    void signInService(const std::string& login, const std::string& phone)
    {
        // The internet sign-in has to come first: it sets KEY_ISINTERNET to "1" and
        // KEY_loginName_NOW to the phone number, and the lines below replace these with "0" and
        // the login name. Its user_id and net token stay in force beside the service token.
        signInInternet(phone);
        const std::string token = signIn(login);
        ASSERT_FALSE(token.empty());
        LoginerUtil::setSecret("accessToken", token);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_ISINTERNET", "0");
        defaults.setString("login_name", login);
        defaults.setString("KEY_loginName_NOW", login);
    }

    // Signed in with the internet account of a seeded phone number.
    void signInInternet(const std::string& phone)
    {
        const Json reply = ask([&](auto done) { OAuthClient_yunling::sharedClient().signIn_login(phone, "123456", done); });
        const Json* data = platform::jsonFind(reply, "data");
        ASSERT_TRUE(data);
        LoginerUtil::setAccessTokenNet(platform::jsonText(*data, "token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_ISINTERNET", "1");
        defaults.setString("user_id", platform::jsonText(*data, "userId"));
        defaults.setString("KEY_loginName_NOW", phone);
    }

    // Returns the reply of one client call, whatever its "ret" says. If the call fails or never
    // answers, the caller gets an object with only a "transport" key, which shows up in a dump and
    // spares the tests from reading an empty optional.
    template<class Send>
    Json ask(Send send)
    {
        std::optional<ServiceResult<Json>> result;
        MainLoopWait wait;
        // The result is stored before the signal, since the waiting side reads it as soon as the
        // wait ends.
        send([&result, signal = wait.signal()](ServiceResult<Json> r) {
            result.emplace(std::move(r));
            signal();
        });
        // EXPECT is needed here because ASSERT returns without a value and would not compile in a
        // function that returns Json.
        EXPECT_TRUE(wait.wait());
        return result && result->ok() ? result->value() : Json{{"transport", "failed"}};
    }

    Json bindings(const std::string& login)
    {
        return ask([&](auto done) { OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(login, 3, "1", done); });
    }

    // "isbind" of each bound account, by login name.
    std::map<std::string, long long> marks(const Json& reply)
    {
        // The map sorts by login name, so the order of rows in the reply does not matter to the
        // comparisons. A reply without a "data" array gives an empty map and fails the comparison
        // instead of throwing.
        std::map<std::string, long long> out;
        if (const Json* data = platform::jsonFind(reply, "data"); data && data->is_array())
            for (const Json& row : *data)
                out[platform::jsonText(row, "qln_user_id")] = platform::jsonInt(row, "isbind");
        return out;
    }

    PasswordChange::Result changePassword(const std::string& old, const std::string& fresh, bool jump)
    {
        // The empty optional tells "no answer yet" from any real outcome; if the wait runs out, a
        // default Result is returned and the EXPECT has already marked the test as failed.
        std::optional<PasswordChange::Result> result;
        PasswordChange::start(old, fresh, jump, [&](PasswordChange::Result r) { result = r; });
        EXPECT_TRUE(MainLoopWait::until([&] { return result.has_value(); }));
        return result.value_or(PasswordChange::Result{});
    }
};

// Follows one binding through its whole life: refused, bound, switched to, left alone by a
// stranger, unbound. Each step relies on the marks the step before has left, so the order cannot
// be changed.
TEST_F(AccountServiceTest, ABoundAccountIsSwitchedToAndUnboundOnlyByItsOwnInternetAccount)
{
    signInService("parent01", "13900000011");
    auto& client = OAuthClient_yunling::sharedClient();
    // Only the password differs from the successful call that follows, so the two replies together
    // show that it decides the result.
    const Json wrong = ask([&](auto done) {
        client.myBindingSchoolPaper("parent02", "not-it", "", "二号", "13900000011", "1", "", "3", done);
    });
    EXPECT_EQ(platform::jsonInt(wrong, "ret"), 0) << "the bound account's password is checked";
    const Json bound = ask([&](auto done) {
        client.myBindingSchoolPaper("parent02", "123456", "", "二号", "13900000011", "1", "", "3", done);
    });
    ASSERT_EQ(platform::jsonInt(bound, "ret"), 1) << bound.dump();
    // The account in use stays the current one.
    EXPECT_EQ(marks(bound), (std::map<std::string, long long>{{"parent01", 1}, {"parent02", 0}}));

    // Switching moves the mark: parent01 goes from 1 to 0 and parent02 from 0 to 1. The binding
    // list is fetched anew below, so the change is seen in what the service keeps and not just in
    // this reply.
    const Json switched = ask([&](auto done) { client.exchangeSchoolPaper("parent02", "parent02", "", 3, "1", done); });
    ASSERT_EQ(platform::jsonInt(switched, "ret"), 1);
    EXPECT_EQ(platform::jsonText(switched, "data"), "123456") << "the password the next sign-in uses";
    EXPECT_EQ(marks(bindings("parent01")), (std::map<std::string, long long>{{"parent01", 0}, {"parent02", 1}}));

    // Another family's internet account neither switches to nor unbinds it.
    signInService("parent03", "13900000013");
    // At this point parent02 is bound to the first family and is its current account, so both
    // calls name a real binding and are refused because of who asks.
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.exchangeSchoolPaper("parent02", "", "", 3, "1", done); }), "ret"), 0);
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.myUnbindSchoolPaper("parent02", "", "", "1", "3", done); }), "ret"), 0);

    // The sign-in as parent03 replaced the stored tokens and names, so the owner has to sign in
    // again before unbinding.
    signInService("parent01", "13900000011");
    const Json unbound = ask([&](auto done) { client.myUnbindSchoolPaper("parent02", "parent02", "", "1", "3", done); });
    ASSERT_EQ(platform::jsonInt(unbound, "ret"), 1);
    // The one left becomes current, and its password comes with the reply.
    EXPECT_EQ(marks(unbound), (std::map<std::string, long long>{{"parent01", 1}}));
    EXPECT_EQ(platform::jsonText(unbound, "passwd"), "123456");
}

// Covers both kinds of account: the service account with the last argument true, then the internet
// account with it false. After each change a fresh sign-in proves that the service really took the
// new password.
TEST_F(AccountServiceTest, APasswordChangesOnlyWithTheOldOneAndOnlyForTheSignedInAccount)
{
    signInService("parent01", "13900000011");
    const auto refused = changePassword("not-it", "n3w-pw", true);
    EXPECT_EQ(refused.outcome, PasswordChange::Outcome::Refused);
    EXPECT_FALSE(refused.message.empty());
    // The old password still being accepted here also shows that the refused attempt changed
    // nothing.
    EXPECT_EQ(changePassword("123456", "n3w-pw", true).outcome, PasswordChange::Outcome::Changed);
    EXPECT_EQ(LoginerUtil::passwordNow().value_or(""), "n3w-pw");
    // Both directions are needed: the new password yields a token, and the old one must no longer
    // do so.
    EXPECT_FALSE(signIn("parent01", "n3w-pw").empty());
    EXPECT_TRUE(signIn("parent01", "123456").empty());
    // The user centre keeps only the signed-in account's copy.
    const Json other = ask([](auto done) { OAuthClient_yunling::sharedClient().modifyPassWordWithNewPassword("x", "parent02", done); });
    EXPECT_EQ(platform::jsonInt(other, "ret"), 0);

    // This number was not touched by the first half, so its password is still the seeded "123456".
    signInInternet("13900000012");
    EXPECT_EQ(changePassword("bad", "net-pw", false).outcome, PasswordChange::Outcome::Refused);
    EXPECT_EQ(changePassword("123456", "net-pw", false).outcome, PasswordChange::Outcome::Changed);
    const Json again = ask([](auto done) { OAuthClient_yunling::sharedClient().signIn_login("13900000012", "net-pw", done); });
    EXPECT_EQ(platform::jsonInt(again, "ret"), 1);
}

// Refused calls use a nickname of their own, so a count of zero at the end proves that the service
// account's row was not written despite the call.
TEST_F(AccountServiceTest, NicknamesChangeOnlyOnTheCallersOwnAccounts)
{
    signInInternet("13900000011");
    auto& client = OAuthClient_yunling::sharedClient();
    // The id comes from the sign-in reply that signInInternet stored, so the test does not depend
    // on a seeded value. Appending "0" below makes a different id, as 7 would become 70.
    const std::string own = platform::UserDefaults::standard().stringForKey("user_id");
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.sendUsername("小明妈妈", own, done); }), "ret"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM net_accounts WHERE nickname = '小明妈妈'"), 1);
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.sendUsername("冒名", own + "0", done); }), "ret"), 0);
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.modifyNickName("一号", own, "parent01", done); }), "ret"), 1);
    EXPECT_EQ(platform::jsonInt(ask([&](auto done) { client.modifyNickName("冒名", own, "parent02", done); }), "ret"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE nickname = '冒名'"), 0);
}

} // namespace
