// What every account client puts on the wire: command type, present and absent
// keys, the token inside "extend" (deciphered by the fake servers), the user
// centre's "token" field, the password forms and the "Accept" header.
#include "clients/account/OAuthClient.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserClient.h"
#include "clients/classspace/AlbumClient.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::FakeUserCenter;
using testsupport::ServiceCommand;

namespace {

// Two different values, so a case shows which of the stored tokens a client picked.
constexpr const char* kWireServiceToken = "svc-token";
constexpr const char* kWireNetToken = "net-token";

// The server and the table entry a command goes to: the terminal's first or
// second address, or the user centre.
enum class WireServer { Terminal, SecondTerminal, UserCentre };

// Turns a case's server into the address-table index that check compares with the entry recorded
// for the command. Terminal and SecondTerminal are answered by the same fake server, so this index
// is what tells them apart.
int wireEntry(WireServer server)
{
    switch (server) {
    case WireServer::Terminal:
        return ServerConfig::kTerminalBaseURL;
    case WireServer::SecondTerminal:
        return ServerConfig::kTerminalBaseURL2;
    case WireServer::UserCentre:
        return ServerConfig::kUserCenterBaseURL;
    }
    // No enumerator gets here; it ends the function for a value outside the enum.
    return -1;
}

// Hands one operation a completion of its own type that signals the wait.
using WireSend = std::function<void(std::function<void()> signal)>;

// Adapts the plain signal to the completion type an operation wants. The result is dropped, since
// the cases examine the request and not how the reply is read. T has to be named, as the argument
// does not reveal it.
template<class T>
std::function<void(ServiceResult<T>)> wireDone(std::function<void()> signal)
{
    return [signal](ServiceResult<T>) { signal(); };
}

// One operation and what its command must look like. fields need not be complete: a key that is
// sent but not named in the case goes unnoticed unless it stands in absent. For extendToken, no
// value and an empty text are different expectations: the first demands "(null)", the second an
// empty token.
struct WireCase {
    const char* name;
    WireServer server;
    WireSend send;
    // Used twice: check registers the reply under this type and then expects it in the command.
    std::string commandtype;
    std::map<std::string, std::string> fields; // exact values
    std::map<std::string, std::string> des; // key: the plain text it must decipher to
    std::vector<std::string> absent;
    std::optional<std::string> extendToken; // nothing: the absent token "(null)"
    std::optional<std::string> tokenField; // nothing: no "token" key
    std::string accept;
};

std::string wireMd5(const std::string& text)
{
    return QLNEncrypt::QLNmd5(text);
}

class AccountWireTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    FakeUserCenter userCenter;

    void SetUp() override
    {
        // Both tokens are stored at once, so a client that takes the wrong one is caught by its
        // value and does not merely come up empty.
        LoginerUtil::setSecret("accessToken", std::string(kWireServiceToken));
        LoginerUtil::setAccessTokenNet(std::string(kWireNetToken));
        // queryOpenUser and appGrant are expected to send this id although their calls are given
        // none.
        platform::UserDefaults::standard().setString("user_id", "77");
        // Marks the session as an internet one. Calls that choose their token by the kind of
        // session then take the net token; UserCentreTokenSourcesFollowTheSession sets "0" to see
        // the other choice.
        platform::UserDefaults::standard().setString("KEY_ISINTERNET", "1");
    }

    // Runs the cases one after another: clear the server, register a reply, send, wait, then
    // compare the one recorded command. A failed ASSERT leaves this function, so it skips the
    // remaining cases but not the rest of the calling test, while a failed EXPECT goes on with the
    // same case.
    void check(const std::vector<WireCase>& cases)
    {
        for (const auto& c : cases) {
            // Adds the case name to each failure below; the source line alone would not tell which
            // case failed.
            SCOPED_TRACE(c.name);
            // Doubles as the flag for the kind of server: null means the terminal, for both of its
            // addresses.
            FakeUserCenter* centre = c.server == WireServer::UserCentre ? &userCenter : nullptr;
            // The casts give both branches one common base type, which the conditional operator
            // needs to yield a single reference.
            testsupport::FakeCommandServer& server = centre
                ? static_cast<testsupport::FakeCommandServer&>(userCenter)
                : static_cast<testsupport::FakeCommandServer&>(terminal);
            // Commands recorded for the previous case would break the count of 1 below.
            server.clear();
            // The reply has to fit the server: the user centre answers with "ret" and "msg", the
            // terminal with "result" and "desc".
            server.on(c.commandtype,
                centre ? Json{{"ret", 1}, {"msg", "ok"}} : Json{{"result", 1}, {"desc", "ok"}});
            // A new wait for each case, so that a signal from an earlier case cannot end this one.
            MainLoopWait wait;
            c.send(wait.signal());
            ASSERT_TRUE(wait.wait());
            // Exactly one: a client that repeats its command or sends another beside it fails
            // here.
            ASSERT_EQ(server.commandCount(), 1u);
            const ServiceCommand command = server.lastCommand();
            EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
            EXPECT_EQ(command.commandtype, c.commandtype);
            EXPECT_EQ(command.field("origin"), "G28R18X6.8.2");
            EXPECT_EQ(command.extendToken, c.extendToken.value_or("(null)"));
            // The message adds "(absent)" when the key is missing, to tell that apart from a key
            // sent with a wrong value.
            for (const auto& [key, value] : c.fields)
                EXPECT_EQ(command.field(key), value) << key << (command.hasField(key) ? "" : " (absent)");
            // These values travel enciphered, so they are deciphered and compared as plain text.
            // Spaces are trimmed from the deciphered text first, so an expected text must not
            // begin or end with one.
            for (const auto& [key, plain] : c.des) {
                auto deciphered = QLNEncrypt::decryptDES(command.field(key));
                // Deciphering can yield nothing, so this has to hold before the value is
                // dereferenced.
                ASSERT_TRUE(deciphered) << key;
                EXPECT_EQ(platform::TextTrim::trimmed(*deciphered, " "), plain) << key;
            }
            for (const auto& key : c.absent)
                EXPECT_FALSE(command.hasField(key)) << key;
            if (c.tokenField)
                EXPECT_EQ(command.field("token"), *c.tokenField);
            else
                EXPECT_FALSE(command.hasField("token"));
            EXPECT_EQ(command.request.header("Accept"), c.accept);
            // The last check is on the address: send_pwd and send_pwd2 share a command type and
            // differ in the entry they go to.
            EXPECT_EQ(command.entry, wireEntry(c.server));
        }
    }
};

TEST_F(AccountWireTest, TerminalCommandsOfTheAccountClients)
{
    const std::string empty = wireMd5("");
    // The cases hold references to these clients and run inside this test, so the references stay
    // valid until check returns.
    auto& oauth = OAuthClient::sharedClient();
    auto& users = UserClient::sharedClient();
    // login, login2 and getdentify expect an empty token in "extend" although SetUp stored a
    // session; the other cases here expect the service token. The Accept header follows the
    // client: text/plain for OAuthClient, application/json for UserClient and AlbumClient. Two
    // command types are sent by two clients in different forms: setpwd has flag "0" from
    // OAuthClient and no flag from UserClient, and getnoticenum has "v" from OAuthClient only.
    const std::vector<WireCase> cases = {
        {"login", WireServer::Terminal,
            [&](auto s) { oauth.signIn("teacher01", "123456", wireDone<OAuthToken_new>(s)); }, "login",
            {{"username", "teacher01"}, {"password", wireMd5("123456")}, {"classid", "0"},
                {"login_imei", ""}},
            {}, {}, "", std::nullopt, "text/plain"},
        {"login2 with an empty password", WireServer::Terminal,
            [&](auto s) { oauth.signIn_other("teacher01", "", wireDone<UserInfo>(s)); }, "login2",
            {{"username", "teacher01"}, {"password", empty}, {"classid", "0"}}, {}, {}, "", std::nullopt,
            "text/plain"},
        {"getuserinfo sends no user name", WireServer::Terminal,
            [&](auto s) { oauth.getUserInfo("someone else", wireDone<UserInfo>(s)); }, "getuserinfo",
            {{"classid", "0"}, {"login_imei", ""}}, {}, {"username", "password"}, kWireServiceToken,
            std::nullopt, "text/plain"},
        {"getnoticenum", WireServer::Terminal,
            // A reply that is not the counts calls only the second callback.
            [&](auto s) { oauth.getNoticenumWithCompletion([s](auto) { s(); }, [s] { s(); }); },
            "getnoticenum", {{"v", "1.0"}}, {}, {}, kWireServiceToken, std::nullopt, "text/plain"},
        // The client's own calls made while signed in carry the session, so the
        // service counts them as the user's, not as its address's anonymous ones.
        {"uploadversion with a token stored", WireServer::Terminal,
            [&](auto s) { oauth.checkVersion([s](auto) { s(); }, [s] { s(); }); }, "uploadversion",
            {{"clientinfo", "YN," + ServerConfig::entry(ServerConfig::kClientVersionCode) + ",i01"}}, {}, {},
            kWireServiceToken, std::nullopt, "text/plain"},
        {"service nickname", WireServer::Terminal,
            [&](auto s) {
                // The second argument is the user id; passed as nothing, it leaves "userId" out of
                // the command. This is the one terminal case that also expects a "token" field,
                // with the same service token as in "extend".
                oauth.modifyNickName(
                    std::string("小王"), std::nullopt, std::string("teacher01"), wireDone<Json>(s));
            },
            "updateQlnNickname", {{"nickName", "小王"}, {"qlnUserId", "teacher01"}}, {}, {"userId"},
            kWireServiceToken, kWireServiceToken, "text/plain"},
        {"service password change", WireServer::Terminal,
            [&](auto s) { oauth.modifyPassWordWithNewPassword("new-pw", "old-pw", wireDone<Json>(s)); },
            "setpwd", {{"flag", "0"}}, {{"new_pwd", "new-pw"}, {"original_pwd", "old-pw"}}, {},
            kWireServiceToken, std::nullopt, "text/plain"},
        {"getdentify", WireServer::Terminal,
            [&](auto s) { users.getdentify("parent01", wireDone<ResultMsg>(s)); }, "getdentify",
            {{"username", "parent01"}}, {}, {"password", "newpassword"}, "", std::nullopt,
            "application/json"},
        {"send_pwd", WireServer::Terminal,
            [&](auto s) { users.send_pwd("parent01", "123456", "n&w=pw", "3", wireDone<ResultMsg>(s)); },
            "send_pwd", {{"username", "parent01"}, {"usertype", "3"}, {"dentify", "123456"}},
            {{"newpassword", "n&w=pw"}}, {"original_pwd"}, kWireServiceToken, std::nullopt,
            "application/json"},
        {"send_pwd2", WireServer::SecondTerminal,
            [&](auto s) { UserClient::send_pwd2("parent01", "123456", "pw2", "3", wireDone<ResultMsg>(s)); },
            "send_pwd", {{"username", "parent01"}, {"usertype", "3"}, {"dentify", "123456"}},
            {{"newpassword", "pw2"}}, {"original_pwd"}, kWireServiceToken, std::nullopt, "application/json"},
        {"setpwd has no flag", WireServer::Terminal,
            [&](auto s) { users.setpwd("old", "new", wireDone<ResultMsg>(s)); }, "setpwd", {},
            {{"original_pwd", "old"}, {"new_pwd", "new"}}, {"flag"}, kWireServiceToken, std::nullopt,
            "application/json"},
        {"getnoticenum of the sync", WireServer::Terminal,
            [&](auto s) { AlbumClient::sharedClient().GainnoticeItem("1", wireDone<ResultMsg>(s)); },
            "getnoticenum", {}, {}, {"v"}, kWireServiceToken, std::nullopt, "application/json"},
    };
    // The two password changes take their arguments in opposite order:
    // modifyPassWordWithNewPassword has the new password first, setpwd the old one. Both
    // parameters are text, so a swap would compile; the deciphered new_pwd and original_pwd are
    // what reveal it.
    check(cases);
}

TEST_F(AccountWireTest, AbsentServiceTokenGoesInAsNull)
{
    // Storing nothing removes the token that SetUp put there.
    LoginerUtil::setSecret("accessToken", std::nullopt);
    // The command still goes out without a session. The expected extendToken is nothing, which
    // check turns into the literal text "(null)"; an empty text here would be a different
    // expectation and fail.
    check({{"send_pwd without a session", WireServer::Terminal,
        [&](auto s) {
            UserClient::sharedClient().send_pwd("parent01", "1", "pw", "3", wireDone<ResultMsg>(s));
        },
        "send_pwd", {}, {{"newpassword", "pw"}}, {}, std::nullopt, std::nullopt, "application/json"}});
}

TEST_F(AccountWireTest, CallsOfTheSessionGoAnonymousWithoutOne)
{
    // Not signed in, the calls that carry the session when there is one go in the
    // form of the calls before a session: the empty text, not the absent "(null)".
    LoginerUtil::setSecret("accessToken", std::nullopt);
    auto& oauth = OAuthClient::sharedClient();
    // uploadversion changes from the service token to the empty text when the session is gone,
    // while getdentify expects the empty text in both states. The expected token is therefore
    // given as "" and not as nothing, which would stand for "(null)" as in the send_pwd case.
    check({{"uploadversion", WireServer::Terminal,
               [&](auto s) { oauth.checkVersion([s](auto) { s(); }, [s] { s(); }); }, "uploadversion",
               {{"clientinfo", "YN," + ServerConfig::entry(ServerConfig::kClientVersionCode) + ",i01"}}, {},
               {}, "", std::nullopt, "text/plain"},
        {"getdentify", WireServer::Terminal,
            [&](auto s) { UserClient::sharedClient().getdentify("parent01", wireDone<ResultMsg>(s)); },
            "getdentify", {{"username", "parent01"}}, {}, {}, "", std::nullopt, "application/json"}});
}

TEST_F(AccountWireTest, UserCentreCommands)
{
    auto& centre = OAuthClient_yunling::sharedClient();
    // The user centre's operations used here all complete with Json, so this spares naming the
    // type in each case.
    auto done = [](auto s) { return wireDone<Json>(s); };
    // In the cases below the first of the two token values is the one in "extend", the second the
    // "token" field. They agree wherever both are given a token, and some commands leave the field
    // out.
    const std::string net = kWireNetToken, svc = kWireServiceToken;
    // Passwords take different forms. signIn_login, findPass, registFindPass and
    // modifyPassWordWithOldPassWord hash what they get, so they must be given clear text.
    // signIn_login_NO_MD5 sends its argument unchanged, "ABCDEF" staying "ABCDEF", so its caller
    // has to pass a digest; hashing twice would give another value. modifyPassWordWithNewPassword
    // and myBindingSchoolPaper also send theirs unchanged. Login, the two codes, reset and
    // registration come before a session and expect an empty token and no "token" field, even with
    // tokens stored.
    const std::vector<WireCase> cases = {
        {"login", WireServer::UserCentre, [&](auto s) { centre.signIn_login("13900000001", "pw", done(s)); },
            "login", {{"account", "13900000001"}, {"password", wireMd5("pw")}}, {}, {}, "", std::nullopt,
            "text/plain"},
        {"login with a digest", WireServer::UserCentre,
            [&](auto s) { centre.signIn_login_NO_MD5("13900000001", "ABCDEF", done(s)); }, "login",
            {{"password", "ABCDEF"}}, {}, {}, "", std::nullopt, "text/plain"},
        {"reset code", WireServer::UserCentre, [&](auto s) { centre.getVerifCode("139", done(s)); },
            "sendSMSCode", {{"account", "139"}, {"smsType", "3"}}, {}, {}, "", std::nullopt, "text/plain"},
        {"registration code", WireServer::UserCentre,
            [&](auto s) { centre.getRegistVerifCode("139", done(s)); }, "sendSMSCode", {{"smsType", "2"}}, {},
            {}, "", std::nullopt, "text/plain"},
        {"resetPassword", WireServer::UserCentre,
            [&](auto s) { centre.findPass("139", "pw", "4321", done(s)); }, "resetPassword",
            {{"account", "139"}, {"password", wireMd5("pw")}, {"smsCode", "4321"}}, {}, {}, "", std::nullopt,
            "text/plain"},
        {"register", WireServer::UserCentre,
            [&](auto s) { centre.registFindPass("139", "pw", "4321", done(s)); }, "register",
            {{"password", wireMd5("pw")}, {"smsCode", "4321"}}, {}, {}, "", std::nullopt, "text/plain"},
        {"updatePassword", WireServer::UserCentre,
            [&](auto s) { centre.modifyPassWordWithOldPassWord("old", "new", "77", done(s)); },
            "updatePassword", {{"oldPassword", wireMd5("old")}, {"newPassword", wireMd5("new")}}, {},
            {"userId", "userid"}, net, net, "text/plain"},
        {"updateQlnPass", WireServer::UserCentre,
            [&](auto s) { centre.modifyPassWordWithNewPassword("clear-pw", "teacher01", done(s)); },
            "updateQlnPass", {{"passwd", "clear-pw"}, {"userid", "teacher01"}}, {}, {"userId"}, svc, svc,
            "text/plain"},
        {"bindQlnUserInfo", WireServer::UserCentre,
            [&](auto s) {
                // Eight text arguments in a row, which the compiler cannot tell apart. The values
                // all differ, so swapping any two shows up in the fields: "1" is qlnType, "0"
                // flag, "77" userId and "3" userType.
                centre.myBindingSchoolPaper("teacher01", "pw", "1", "王", "139", "0", "77", "3", done(s));
            },
            "bindQlnUserInfo",
            {{"qlnUserId", "teacher01"}, {"qlnPassword", "pw"}, {"qlnType", "1"}, {"nickName", "王"},
                {"phone", "139"}, {"flag", "0"}, {"userId", "77"}, {"userType", "3"}},
            {}, {}, net, net, "text/plain"},
        {"unbindQlnUserInfo", WireServer::UserCentre,
            [&](auto s) { centre.myUnbindSchoolPaper("teacher01", "open-1", "77", "0", "3", done(s)); },
            "unbindQlnUserInfo",
            {{"qlnUserId", "teacher01"}, {"openId", "open-1"}, {"userId", "77"}, {"flag", "0"},
                {"userType", "3"}},
            {}, {}, net, net, "text/plain"},
        {"updateUserBind", WireServer::UserCentre,
            [&](auto s) { centre.exchangeSchoolPaper("teacher01", "open-1", "77", 3, "0", done(s)); },
            "updateUserBind", {{"qlnUserId", "teacher01"}, {"userType", "3"}, {"flag", "0"}}, {}, {}, net,
            net, "text/plain"},
        {"qryUserInfo (internet session)", WireServer::UserCentre,
            [&](auto s) { centre.signIn("139", done(s)); }, "qryUserInfo", {{"phone", "139"}}, {}, {}, net,
            net, "text/plain"},
        {"getBindUserInfo", WireServer::UserCentre,
            [&](auto s) { centre.getBindSchoolPaper("77", "0", 3, done(s)); }, "getBindUserInfo",
            {{"userId", "77"}, {"flag", "0"}, {"userType", "3"}}, {}, {}, net, net, "text/plain"},
        {"getBindUserInfo of the sign-in", WireServer::UserCentre,
            [&](auto s) { centre.getBindSchoolPaperLogin("77", "0", 3, done(s)); }, "getBindUserInfo",
            {{"userId", "77"}, {"flag", "0"}, {"userType", "3"}}, {}, {}, net, net, "text/plain"},
        {"qryUcenterBindUserInfo", WireServer::UserCentre,
            [&](auto s) { centre.qryUcenterBindSchoolPaper("teacher01", 1, "1", done(s)); },
            "qryUcenterBindUserInfo", {{"qlnUserId", "teacher01"}, {"userType", "1"}, {"flag", "1"}}, {}, {},
            net, net, "text/plain"},
        {"queryQlnUserInfo", WireServer::UserCentre, [&](auto s) { centre.queryQlnUserInfo("77", done(s)); },
            "queryQlnUserInfo", {{"userId", "77"}}, {}, {}, net, net, "text/plain"},
        {"updateUserNickName", WireServer::UserCentre,
            [&](auto s) { centre.sendUsername("昵称", "77", done(s)); }, "updateUserNickName",
            {{"nickName", "昵称"}, {"userId", "77"}}, {}, {}, net, net, "text/plain"},
        {"updateQlnNickname", WireServer::UserCentre,
            [&](auto s) {
                // The same command type as the nickname case of the terminal, but sent to the user
                // centre and, in this session, with the net token.
                centre.modifyNickName(std::string("昵称"), std::nullopt, std::string("t01"), done(s));
            },
            "updateQlnNickname", {{"nickName", "昵称"}, {"qlnUserId", "t01"}}, {}, {"userId"}, net, net,
            "text/plain"},
        {"queryOpenUser", WireServer::UserCentre, [&](auto s) { centre.getBindingInfo("504", done(s)); },
            "queryOpenUser", {{"appId", "504"}, {"userId", "77"}}, {}, {}, net, std::nullopt, "text/plain"},
        {"apiList", WireServer::UserCentre, [&](auto s) { centre.getEmpower(504, done(s)); }, "apiList",
            {{"appId", "504"}, {"scope", ""}}, {}, {}, net, std::nullopt, "text/plain"},
        {"appGrant", WireServer::UserCentre, [&](auto s) { centre.getApply(504, "1,2", done(s)); },
            "appGrant", {{"appId", "504"}, {"userId", "77"}, {"api_ids", "1,2"}}, {}, {}, net, std::nullopt,
            "text/plain"},
        {"appList", WireServer::UserCentre, [&](auto s) { centre.getApplist("9", "99", "x", "y", done(s)); },
            "appList", {{"app_type", "2"}, {"pageSize", "10"}, {"id", "0"}}, {}, {"userId"}, svc,
            std::nullopt, "text/plain"},
        {"queryMyAppsIndex", WireServer::UserCentre, [&](auto s) { centre.sendPhoneNum("139", done(s)); },
            "queryMyAppsIndex", {{"phone", "139"}}, {}, {}, net, net, "text/plain"},
        {"getAppDesOrders", WireServer::UserCentre,
            [&](auto s) { centre.sendPhoneNum("139", "504", done(s)); }, "getAppDesOrders",
            {{"phone", "139"}, {"appId", "504"}}, {}, {}, net, net, "text/plain"},
        {"addPayOrder", WireServer::UserCentre,
            [&](auto s) { centre.backOrderWithPhoneNum("139", "FN504", "0", done(s)); }, "addPayOrder",
            {{"phone", "139"}, {"funcode", "FN504"}, {"isOrder", "0"}}, {}, {}, net, net, "text/plain"},
        {"isMojinEnd", WireServer::UserCentre,
            [&](auto s) { centre.isMojingEnd("139", "77", "0", 3, done(s)); }, "isMojinEnd",
            {{"dn", "139"}, {"userId", "77"}, {"flag", "0"}, {"userType", "3"}}, {}, {}, net, net,
            "text/plain"},
        {"getMojinMenu", WireServer::UserCentre,
            [&](auto s) { centre.getMoJinMenu("139", "77", "0", 3, done(s)); }, "getMojinMenu",
            {{"dn", "139"}, {"userType", "3"}}, {}, {}, net, net, "text/plain"},
        {"mojinChoujiang", WireServer::UserCentre,
            [&](auto s) { centre.moJinChouJiang("139", "77", "0", 3, done(s)); }, "mojinChoujiang",
            {{"dn", "139"}, {"flag", "0"}}, {}, {}, net, net, "text/plain"},
        {"mojinChoujiang2", WireServer::UserCentre,
            [&](auto s) { centre.getMOjinLeftTimes("139", "77", "1", 1, done(s)); }, "mojinChoujiang2",
            {{"dn", "139"}, {"flag", "1"}, {"userType", "1"}}, {}, {}, net, net, "text/plain"},
        {"getMojinResult", WireServer::UserCentre,
            [&](auto s) { centre.getMojinResult("", "", "", 3, done(s)); }, "getMojinResult",
            {{"dn", ""}, {"userId", ""}, {"flag", ""}}, {}, {}, net, net, "text/plain"},
        {"myRewardResult", WireServer::UserCentre,
            [&](auto s) { centre.getReward("139", "77", "0", "parent", done(s)); }, "myRewardResult",
            {{"dn", "139"}, {"flag", "1"}, {"userType", "parent"}}, {}, {}, net, std::nullopt, "text/plain"},
    };
    // Some arguments do not reach the wire as given. getApplist is called with "9", "99", "x" and
    // "y" yet expects app_type "2", pageSize "10" and id "0"; getReward is given flag "0" and
    // expects "1"; the "77" for updatePassword must not appear as a user id. sendPhoneNum is
    // overloaded: with a phone alone it sends queryMyAppsIndex, with an app id as well it sends
    // getAppDesOrders. updateQlnPass and appList expect the service token even in an internet
    // session.
    check(cases);
}

TEST_F(AccountWireTest, UserCentreTokenSourcesFollowTheSession)
{
    auto& centre = OAuthClient_yunling::sharedClient();
    // A service-account session: the automatic token is the service token.
    platform::UserDefaults::standard().setString("KEY_ISINTERNET", "0");
    // UserCentreCommands expects the net token for these same two calls. Both tokens are still
    // stored and only KEY_ISINTERNET has changed, so the choice follows the kind of session and
    // not which token happens to exist.
    check({{"qryUserInfo (service session)", WireServer::UserCentre,
               [&](auto s) { centre.signIn("139", wireDone<Json>(s)); }, "qryUserInfo", {}, {}, {},
               kWireServiceToken, kWireServiceToken, "text/plain"},
        {"qryUcenterBindUserInfo (service session)", WireServer::UserCentre,
            [&](auto s) { centre.qryUcenterBindSchoolPaper("t01", 1, "1", wireDone<Json>(s)); },
            "qryUcenterBindUserInfo", {}, {}, {}, kWireServiceToken, kWireServiceToken, "text/plain"}});

    // No internet token: "" goes into "extend" and "token"; the nickname leaves "token" out.
    LoginerUtil::setAccessTokenNet(std::nullopt);
    // The session is still a service one with its token stored, yet neither call falls back to it:
    // they use the net token or an empty text. The second expected value shows the difference
    // between them, an empty "token" field for getBindUserInfo and no such field for the nickname.
    check({{"getBindUserInfo without a token", WireServer::UserCentre,
               [&](auto s) { centre.getBindSchoolPaper("77", "0", 3, wireDone<Json>(s)); }, "getBindUserInfo",
               {}, {}, {}, "", "", "text/plain"},
        {"updateQlnNickname without a token", WireServer::UserCentre,
            [&](auto s) {
                // With a net token stored, this same call carries it in "token" too; the field
                // goes only when the token does.
                centre.modifyNickName(
                    std::string("昵称"), std::nullopt, std::string("t01"), wireDone<Json>(s));
            },
            "updateQlnNickname", {{"nickName", "昵称"}}, {}, {"userId"}, "", std::nullopt, "text/plain"}});
}

// Needs no fixture, as the test calls a static function and makes no request.
TEST(AccountDeviceFieldsTest, SignInCarriesTheDeviceAndTheLocalTime)
{
    auto fields = OAuthClient::deviceFields();
    EXPECT_EQ(fields["login_imei"], "");
    EXPECT_EQ(fields["phone_system"], "9.0");
    EXPECT_FALSE(fields["phone_model"].empty());
    // The pattern's "i" is no field: the text holds the fields before it, digits only.
    const std::string key = fields["login_key"];
    EXPECT_GE(key.size(), 11u) << key;
    // Catches a separator or a pattern letter left in the key, which the length check alone would
    // let through.
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
}

} // namespace
