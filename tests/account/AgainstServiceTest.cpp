// The account clients against the stand-in service: every command they send is
// served there, from the seeded demo school.
#include "StandInServiceStart.h"

#include "clients/account/IMOAuthClient.h"
#include "clients/account/OAuthClient.h"
#include "clients/account/OAuthClient_sq.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserClient.h"
#include "clients/account/UserInfoClient_sq.h"
#include "clients/classspace/AlbumClient.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/PhoneToken.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "server/ServiceContext.h"
#include "server/StandInService.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace hs;

using platform::Json;

namespace {

// Turns a client call that answers through a callback into a plain return value. start receives
// the completion, and the function waits on the main loop until that completion has raised the
// signal. T has to be written out at the call, as in serviceRun<UserInfo>, because it cannot be
// deduced from a lambda.
template<class T>
ServiceResult<T> serviceRun(const std::function<void(std::function<void(ServiceResult<T>)>)>& start)
{
    // Stays empty until the completion runs, which keeps "never answered" apart from an answer
    // that carries an error.
    std::optional<ServiceResult<T>> outcome;
    MainLoopWait wait;
    auto signal = wait.signal();
    // The result is stored before the signal is raised, so outcome is filled by the time the wait
    // ends.
    start([&outcome, signal](ServiceResult<T> result) {
        outcome.emplace(std::move(result));
        signal();
    });
    EXPECT_TRUE(wait.wait());
    // The failed wait above does not stop the test by itself. The error returned here lets the
    // caller's own check of ok() end it.
    if (!outcome)
        return CallError::unreadable("no answer");
    return std::move(*outcome);
}

// The user centre's form of serviceRun. A failed call is recorded as a test failure with its
// network message, and the caller then goes on with a null Json, so the checks after it still run.
Json serviceReply(const std::function<void(OAuthClient_yunling::Done)>& start)
{
    auto result = serviceRun<Json>(start);
    EXPECT_TRUE(result.ok()) << result.error().netError.message;
    return result ? result.value() : Json();
}

// Runs the service for one test on a data directory below a temporary home. The tests count on the
// seeded state: two of them change parent01's password to 654321, while the chat test signs the
// same account in with 123456.
class AgainstServiceTest : public testing::Test {
protected:
    std::unique_ptr<service::StandInService> service;

    void SetUp() override
    {
        service = startStandInService(platform::AppPaths::makeTemporaryHome() + "/service-data");
        ASSERT_TRUE(service);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and service is null then.
        if (service)
            service->stop();
        // This state is static and outlives the fixture, so it is put back whether or not the
        // service started.
        ServerConfig::reset();
    }
};

// One session carried through several clients. The password change comes last, since the sign-in
// at the top needs the seeded password.
TEST_F(AgainstServiceTest, ServiceAccountSignsInCountsAndChecksTheVersion)
{
    auto user = serviceRun<UserInfo>(
        [](auto done) { OAuthClient::sharedClient().signIn_other("parent01", "123456", done); });
    ASSERT_TRUE(user.ok());
    ASSERT_EQ(user->result, 1) << user->desc;
    ASSERT_TRUE(user->m_strAccessToken);
    // The calls below are handed neither a token nor a user, so the session has to be in the
    // stored secrets and defaults before they start.
    LoginerUtil::setSecret("accessToken", *user->m_strAccessToken);
    platform::UserDefaults::standard().setString("type", "3");
    platform::UserDefaults::standard().setString("login_name", "parent01");

    // This completion hands over the model alone, without a ServiceResult around it, so serviceRun
    // does not fit and the wait is written out here.
    std::optional<NoticeNumModel> counts;
    MainLoopWait wait;
    auto signal = wait.signal();
    OAuthClient::sharedClient().getNoticenumWithCompletion([&](auto model) {
        counts = model;
        signal();
    });
    ASSERT_TRUE(wait.wait());
    ASSERT_TRUE(counts) << "the service's reply is a whole record";
    EXPECT_EQ(counts->notice_count, 1u);
    EXPECT_EQ(counts->homework_count, 1u);

    auto synced
        = serviceRun<ResultMsg>([](auto done) { AlbumClient::sharedClient().GainnoticeItem("1", done); });
    ASSERT_TRUE(synced.ok());
    // The call also leaves its count in Global, as the text "1", where the model above holds the
    // number 1.
    EXPECT_EQ(Global::shareInstance().homework_count, "1");

    std::optional<CheckVersionModel> version;
    MainLoopWait versionWait;
    auto versionSignal = versionWait.signal();
    OAuthClient::sharedClient().checkVersion([&](auto model) {
        version = model;
        versionSignal();
    });
    ASSERT_TRUE(versionWait.wait());
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->isNewerThanRunningClient());

    // The new password is the first argument and the old one the second. The sign-in with 654321
    // that follows shows that the change was stored and not merely acknowledged.
    auto changed = serviceRun<Json>([](auto done) {
        OAuthClient::sharedClient().modifyPassWordWithNewPassword("654321", "123456", done);
    });
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(platform::jsonInt(changed.value(), "result"), 1) << changed.value().dump();
    auto again = serviceRun<OAuthToken_new>(
        [](auto done) { OAuthClient::sharedClient().signIn("parent01", "654321", done); });
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->result, 1);

    auto code
        = serviceRun<ResultMsg>([](auto done) { UserClient::sharedClient().getdentify("parent01", done); });
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code->resultValue(), 1);
}

// A new phone's code road through the clients, the terminal's and the user
// centre's: the request keeps the token the service hands, and the reset that
// names it goes through though a stranger at the phone's own address sent more
// wrong codes for the account than a caller may.
TEST_F(AgainstServiceTest, ANewPhonesCodeResetsThePasswordPastAStrangersWrongCodesAtItsAddress)
{
    // The clients are not told the code they asked for, so the test reads it from the running
    // service's own store.
    auto& context = service->context();
    // Codes are filed under a prefixed key such as "user:3001". When an account has several, the
    // one that expires last is taken; when it has none, the result is an empty string.
    const auto newestCode = [&](const std::string& account) {
        const auto row = context.store.queryOne(
            "SELECT code FROM sms_codes WHERE account = ? ORDER BY expires_at DESC LIMIT 1", {account});
        return row ? service::text(*row, 0) : std::string();
    };
    const auto strangerTries = [&](const std::string& account) {
        for (int i = 0; i < 8; ++i)
            service::useVerificationCode(context, account, "000000", {"127.0.0.1", ""});
    };
    // A token left from earlier would make the check after the request pass for the wrong reason.
    ASSERT_FALSE(PhoneToken::kept().has_value()) << "a new phone";

    auto asked
        = serviceRun<ResultMsg>([](auto done) { UserClient::sharedClient().getdentify("parent01", done); });
    ASSERT_TRUE(asked.ok());
    EXPECT_EQ(asked->resultValue(), 1);
    EXPECT_TRUE(PhoneToken::kept().has_value()) << "the request's token is kept";
    // 3001 is the id under which the store files parent01's codes. The wrong tries fall between
    // the issue of the code and its use, which is the order this test is about.
    const std::string code = newestCode("user:3001");
    strangerTries("user:3001");
    auto reset = serviceRun<ResultMsg>(
        [&](auto done) { UserClient::sharedClient().send_pwd("parent01", code, "654321", "3", done); });
    ASSERT_TRUE(reset.ok());
    EXPECT_EQ(reset->resultValue(), 1) << reset->desc;

    // The same road a second time for an internet account, which is known by its phone number and
    // has its own table and its own key prefix.
    auto& centre = OAuthClient_yunling::sharedClient();
    const Json sent = serviceReply([&](auto done) { centre.getVerifCode("13900000011", done); });
    ASSERT_EQ(platform::jsonInt(sent, "ret"), 1) << sent.dump();
    const auto net = context.store.queryOne("SELECT id FROM net_accounts WHERE phone = '13900000011'");
    ASSERT_TRUE(net);
    // The id is looked up by phone instead of being fixed here; an id of 7 would give the key
    // "net:7".
    const std::string account = "net:" + std::to_string(service::number(*net, 0));
    const std::string centreCode = newestCode(account);
    strangerTries(account);
    // findPass takes the new password before the code, whereas send_pwd above takes the code
    // first.
    const Json found
        = serviceReply([&](auto done) { centre.findPass("13900000011", "654321", centreCode, done); });
    EXPECT_EQ(platform::jsonInt(found, "ret"), 1) << found.dump();
    // Signing in with the new password shows that the reset reached the account.
    const Json login = serviceReply([&](auto done) { centre.signIn_login("13900000011", "654321", done); });
    EXPECT_EQ(platform::jsonInt(login, "ret"), 1) << login.dump();
}

// Follows one internet account from its sign-in onward. The steps build on each other: the token
// and user id come first, an unsubscription needs the service's code, and an application's open id
// exists only after its grant.
TEST_F(AgainstServiceTest, InternetAccountReachesItsApplicationsServicesAvatarAndDraw)
{
    auto& centre = OAuthClient_yunling::sharedClient();
    Json login = serviceReply([&](auto done) { centre.signIn_login("13900000011", "123456", done); });
    ASSERT_EQ(platform::jsonInt(login, "ret"), 1) << login.dump();
    // The user centre's token has a setter of its own, apart from the "accessToken" secret of a
    // service session. Calls such as getApply name no user, so the session is stored before them.
    LoginerUtil::setAccessTokenNet(platform::jsonText(login["data"], "token"));
    const std::string userId = platform::jsonText(login["data"], "userId");
    platform::UserDefaults::standard().setString("user_id", userId);
    platform::UserDefaults::standard().setString("KEY_ISINTERNET", "1");

    Json bound = serviceReply([&](auto done) { centre.getBindSchoolPaperLogin(userId, "0", 3, done); });
    EXPECT_EQ(platform::jsonText(bound, "passwd"), "123456");

    // With the phone alone the call lists the subscribed services. With an application id as well
    // it gives the detail whose boss_code the unsubscription needs, and the list then shrinks from
    // two entries to one.
    Json services = serviceReply([&](auto done) { centre.sendPhoneNum("13900000011", done); });
    ASSERT_EQ(services["data"].size(), 2u) << services.dump();
    Json detail = serviceReply([&](auto done) { centre.sendPhoneNum("13900000011", "504", done); });
    const std::string funcode = platform::jsonText(detail["data"][0], "boss_code");
    EXPECT_FALSE(funcode.empty());
    serviceReply([&](auto done) { centre.backOrderWithPhoneNum("13900000011", funcode, "0", done); });
    services = serviceReply([&](auto done) { centre.sendPhoneNum("13900000011", done); });
    EXPECT_EQ(services["data"].size(), 1u) << "unsubscribed";

    Json apis = serviceReply([&](auto done) { centre.getEmpower(504, done); });
    ASSERT_FALSE(apis["data"].empty());
    // Before the grant the application has no binding and "ret" is 0. After it the same question
    // returns the id that the grant handed out, under "open_id" here and "openid" in the grant's
    // reply.
    EXPECT_EQ(
        platform::jsonInt(serviceReply([&](auto done) { centre.getBindingInfo("504", done); }), "ret"), 0);
    Json granted = serviceReply([&](auto done) { centre.getApply(504, "1", done); });
    EXPECT_FALSE(platform::jsonText(granted, "openid").empty());
    Json open = serviceReply([&](auto done) { centre.getBindingInfo("504", done); });
    EXPECT_EQ(platform::jsonText(open["data"], "open_id"), platform::jsonText(granted, "openid"));

    // Both calls pass the same empty arguments, so the position in the list is kept between them
    // and not by the caller. Ten entries and then two make twelve over two pages.
    Json first = serviceReply([&](auto done) { centre.getApplist("", "", "", "", done); });
    EXPECT_EQ(first["data"].size(), 10u);
    Json second = serviceReply([&](auto done) { centre.getApplist("", "", "", "", done); });
    EXPECT_EQ(second["data"].size(), 2u) << "the cursor moved past the first page";

    // Four by four pixels of four bytes each: 64 bytes, all 200.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    Json avatar = serviceReply([&](auto done) {
        centre.modifyIconWithFileupload(platform::Image::fromPixels(4, 4, pixels), userId, done);
    });
    EXPECT_EQ(platform::jsonInt(avatar, "ret"), 1) << avatar.dump();

    Json menu = serviceReply([&](auto done) { centre.getMoJinMenu("13900000011", userId, "0", 3, done); });
    EXPECT_EQ(platform::jsonInt(menu, "ret"), 1);
    Json left
        = serviceReply([&](auto done) { centre.getMOjinLeftTimes("13900000011", userId, "0", 3, done); });
    EXPECT_EQ(platform::jsonInt(left, "todayTimes"), 3);
}

// Three kinds of sign-in, each with its own token: chat, service session and partner grant.
TEST_F(AgainstServiceTest, ChatAndPartnerGrantsAndThePartnerUser)
{
    auto chat = serviceRun<IMOAuthToken>(
        [](auto done) { IMOAuthClient::sharedClient().signIn("teacher01", "123456", done); });
    ASSERT_TRUE(chat.ok());
    ASSERT_FALSE(chat->access_token.empty());
    // uploadPic is given only the image, so the chat token has to be stored under its own key
    // first.
    LoginerUtil::setSecret("im_access_token", chat->access_token);
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 90);
    auto photo = serviceRun<IMUploadResult>([&](auto done) {
        IMOAuthClient::sharedClient().uploadPic(platform::Image::fromPixels(4, 4, pixels), done);
    });
    ASSERT_TRUE(photo.ok());
    EXPECT_EQ(photo->result, "1") << photo->desc;

    // The second chat sign-in proves the user with the service session: none, or
    // another user's, gets no token.
    auto teacher = serviceRun<UserInfo>(
        [](auto done) { OAuthClient::sharedClient().signIn_other("parent01", "123456", done); });
    ASSERT_TRUE(teacher.ok() && teacher->m_strAccessToken);
    LoginerUtil::setSecret("accessToken", *teacher->m_strAccessToken);
    auto impostor = serviceRun<IMOAuthToken>(
        [](auto done) { IMOAuthClient::sharedClient().signIn2("teacher01", "", done); });
    ASSERT_TRUE(impostor.ok());
    // The refusal arrives as a readable answer with an empty token, so ok() alone would not reveal
    // it.
    EXPECT_TRUE(impostor->access_token.empty()) << "parent01's session asked for teacher01's chat token";
    teacher = serviceRun<UserInfo>(
        [](auto done) { OAuthClient::sharedClient().signIn_other("teacher01", "123456", done); });
    ASSERT_TRUE(teacher.ok() && teacher->m_strAccessToken);
    LoginerUtil::setSecret("accessToken", *teacher->m_strAccessToken);
    // The same call as the impostor's, word for word. Only the stored session differs.
    auto second = serviceRun<IMOAuthToken>(
        [](auto done) { IMOAuthClient::sharedClient().signIn2("teacher01", "", done); });
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->access_token.empty());

    // The partner's account qln_parent01 stands for the service user parent01. Its token is passed
    // to getUser_sq directly and is not stored.
    auto partner = serviceRun<OAuthToken_sq>(
        [](auto done) { OAuthClient_sq::sharedClient().signIn("qln_parent01", "123456", done); });
    ASSERT_TRUE(partner.ok());
    ASSERT_FALSE(partner->access_token.empty());
    auto user = serviceRun<UserInfo_sq>(
        [&](auto done) { UserInfoClient_sq::sharedClient().getUser_sq(partner->access_token, done); });
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(user->login_name, "parent01");
    ASSERT_FALSE(user->user_class.empty());
    EXPECT_EQ(user->user_class[0].class_id, "101");
}

} // namespace
