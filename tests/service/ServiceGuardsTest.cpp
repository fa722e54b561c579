// What the stand-in service refuses to an attacker on loopback: guessing codes
// and passwords, sending, ordering and drawing for others, reading another
// class's or family's community pages, deletes of nothing, oversized messages,
// replayed envelopes, and taking a user's waiting chat messages away.
#include "ServiceFixture.h"

#include "core/CommunitySigning.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/WallClock.h"
#include "platform/net/WebSocket.h"
#include "server/ChatHub.h"
#include "server/ServiceContext.h"
#include "support/MainLoopWait.h"

#include "wire/EnvelopeReader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using namespace hs;
using platform::Json;

namespace {

class ServiceGuardsTest : public ServiceFixture {
protected:
    std::string liveCode(const std::string& account)
    {
        auto row = service_->context().store.queryOne(
            "SELECT code FROM sms_codes WHERE account = ? ORDER BY expires_at DESC LIMIT 1", {account});
        return row ? service::text(*row, 0) : std::string();
    }
    static std::string wrongCode(const std::string& code) { return code == "999999" ? "999998" : "999999"; }
    Json sendMessage(const std::string& token, const std::string& msgtype, const std::string& recipients,
        const std::string& content)
    {
        return terminal("sendmsg",
            {{"msgtype", msgtype}, {"sendid", "0"}, {"sendmode", "0"}, {"recivid", recipients},
                {"recivclassid", ""}, {"sendtime", "2026-12-12 10:00:00"}, {"msgid", "0"},
                {"messagecontent", content}, {"issign", "0"}},
            token);
    }
    static void advanceClock(double seconds)
    {
        platform::WallClock::set(platform::WallClock::now() + seconds);
    }
};

// A caller's fifth wrong code leaves it no try until a code it asked for is sent.
TEST_F(ServiceGuardsTest, ACallersFifthWrongCodeLeavesItNoTryUntilANewCodeIsSent)
{
    struct Road {
        const char* what;
        std::function<void()> request;
        std::string account;
        std::function<bool(const std::string& code)> submit; // true when the reset went through
    };
    const Road roads[] = {
        {"terminal",
            [&] {
                terminal("getdentify", {{"username", "parent01"}}, "");
            },
            "user:3001",
            [&](const std::string& code) {
                return platform::jsonInt(terminal("send_pwd",
                                             {{"username", "parent01"}, {"usertype", "3"}, {"dentify", code},
                                                 {"newpassword", *QLNEncrypt::encodeDES("654321")}},
                                             ""),
                           "result")
                    == 1;
            }},
        {"user centre",
            [&] {
                userCentre("sendSMSCode", {{"account", "13900000012"}, {"smsType", "3"}}, "");
            },
            "net:3",
            [&](const std::string& code) {
                return platform::jsonInt(
                           userCentre("resetPassword",
                               {{"account", "13900000012"}, {"password", QLNEncrypt::QLNmd5("654321")},
                                   {"smsCode", code}},
                               ""),
                           "ret")
                    == 1;
            }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        road.request();
        const std::string code = liveCode(road.account);
        ASSERT_EQ(code.size(), 6u);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(road.submit(wrongCode(code)));
        EXPECT_FALSE(road.submit(code)) << "the sixth try fails even with the right code";
        advanceClock(61);
        road.request();
        EXPECT_TRUE(road.submit(liveCode(road.account))) << "a new code works at once";
    }
    EXPECT_FALSE(signIn("parent01", "654321").empty());
}

// A data folder of the version that kept one code an account opens with its
// live code still working, and a code sent after it stands beside it.
TEST(ServiceCodesTest, AnOlderFoldersLiveCodeStillWorksBesideANewOne)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/older-codes";
    const double now = platform::WallClock::now();
    {
        service::ServiceStore older;
        std::string error;
        ASSERT_TRUE(older.open(folder, error)) << error;
        ASSERT_TRUE(older.transaction([&] {
            return older.execute("DROP TABLE sms_codes")
                && older.execute("CREATE TABLE sms_codes(account TEXT PRIMARY KEY, code TEXT NOT NULL, "
                                 "expires_at REAL NOT NULL, tries INTEGER NOT NULL DEFAULT 0)")
                && older.execute("INSERT INTO sms_codes VALUES('user:3001', '123456', ?, 2)", {now + 300});
        }));
    }
    service::ServiceContext context;
    context.quiet = true;
    std::string error;
    ASSERT_TRUE(context.store.open(folder, error)) << error;
    context.quota.setStore(&context.store);
    const service::CodeCaller caller{"127.0.0.1", ""};
    service::IssuedCode issued;
    ASSERT_EQ(service::issueVerificationCode(context, "user:3001", "test", caller, issued), std::nullopt);
    EXPECT_EQ(service::useVerificationCode(context, "user:3001", "123456", caller), std::nullopt)
        << "the older folder's code";
    EXPECT_EQ(service::useVerificationCode(context, "user:3001", issued.code, caller), std::nullopt)
        << "the new one beside it";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(ServiceGuardsTest, NewCodesWaitLongerEachTimeAndTheRefusalSaysHowLong)
{
    auto request = [&] { return terminal("getdentify", {{"username", "teacher01"}}, ""); };
    EXPECT_EQ(platform::jsonInt(request(), "result"), 1);
    const Json early = request();
    EXPECT_EQ(platform::jsonInt(early, "result"), 0);
    EXPECT_NE(platform::jsonText(early, "desc").find("秒后再试"), std::string::npos) << early.dump();
    advanceClock(61);
    EXPECT_EQ(platform::jsonInt(request(), "result"), 1) << "after the client's countdown";
    advanceClock(61);
    EXPECT_EQ(platform::jsonInt(request(), "result"), 0) << "the second wait is two minutes";
    advanceClock(60);
    EXPECT_EQ(platform::jsonInt(request(), "result"), 1);

    // The user centre's refusal carries "msg" and "desc": the code screens read either.
    userCentre("sendSMSCode", {{"account", "13900000013"}, {"smsType", "3"}}, "");
    const Json centre = userCentre("sendSMSCode", {{"account", "13900000013"}, {"smsType", "3"}}, "");
    EXPECT_EQ(platform::jsonInt(centre, "ret"), 0);
    EXPECT_EQ(platform::jsonText(centre, "msg"), platform::jsonText(centre, "desc"));
}

TEST_F(ServiceGuardsTest, SignInAttemptsSlowDownAndThenAreRefused)
{
    auto attempt = [&](const std::string& login, const std::string& password) {
        return terminal("login2",
            {{"username", login}, {"password", QLNEncrypt::QLNmd5(password)}, {"classid", "0"},
                {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
            "");
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(platform::jsonText(attempt("parent02", "guess"), "desc"), "用户名或密码错误");
    const Json held = attempt("parent02", "123456");
    EXPECT_EQ(platform::jsonInt(held, "result"), 0) << "even the right password waits";
    EXPECT_EQ(platform::jsonText(held, "desc"), "尝试次数过多,请2秒后再试");
    advanceClock(2.5);
    EXPECT_EQ(platform::jsonText(attempt("parent02", "guess"), "desc"), "用户名或密码错误");
    EXPECT_EQ(platform::jsonText(attempt("parent02", "123456"), "desc"), "尝试次数过多,请4秒后再试")
        << "each failure doubles the wait";
    advanceClock(4.5);
    EXPECT_EQ(platform::jsonInt(attempt("parent02", "123456"), "result"), 1);

    // One address guessing many names is slowed for names that find no account;
    // an account tried from it has its first try, then waits at once.
    for (int i = 0; i < 100; ++i)
        attempt("stranger" + std::to_string(i), "guess");
    EXPECT_NE(platform::jsonText(attempt("stranger-next", "guess"), "desc").find("秒后再试"), std::string::npos);
    EXPECT_EQ(platform::jsonText(attempt("teacher01", "guess"), "desc"), "用户名或密码错误");
    EXPECT_NE(platform::jsonText(attempt("teacher01", "123456"), "desc").find("秒后再试"), std::string::npos);
    advanceClock(5);
    EXPECT_EQ(platform::jsonInt(attempt("teacher01", "123456"), "result"), 1);
}

TEST_F(ServiceGuardsTest, SendingFollowsTheTeachersAndTheirClasses)
{
    const std::string parent = signIn("parent01");
    for (const char* kind : {"2", "3", "4", "10"}) {
        const Json score = sendMessage(parent, kind, "4001,4002", "期末成绩:100分");
        EXPECT_EQ(platform::jsonInt(score, "result"), 0) << kind;
        EXPECT_EQ(platform::jsonText(score, "desc"), "只有教师可以发送") << kind;
    }
    EXPECT_EQ(platform::jsonInt(sendMessage(parent, "8", "2001", "王老师,小明明天请假"), "result"), 1)
        << "a parent writes to the child's teacher";
    EXPECT_EQ(platform::jsonText(sendMessage(parent, "8", "3002,4002", "你好"), "desc"), "没有有效的收件人")
        << "not to another family";
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM messages WHERE sender_id = 3001 AND content = '期末成绩:100分'"), 0);
}

TEST_F(ServiceGuardsTest, RecipientAndTextCapsAnswerAClearRefusal)
{
    const std::string teacher = signIn("teacher01");
    std::string many;
    for (int id = 100000; id <= 101000; ++id)
        many += std::to_string(id) + ",";
    EXPECT_EQ(platform::jsonText(sendMessage(teacher, "2", many, "通知"), "desc"), "收件人过多,最多1000个");
    std::string longText;
    for (int i = 0; i < 2001; ++i)
        longText += "字";
    EXPECT_EQ(platform::jsonText(sendMessage(teacher, "2", "4001", longText), "desc"), "内容过长,最多2000字");
    Json batch = Json::array();
    for (int i = 0; i < 1001; ++i)
        batch.push_back({{"recivid", "4001"}, {"messagecontent", "100"}, {"username", "李小明"}});
    EXPECT_EQ(
        platform::jsonText(terminal("sendmsgbatch",
                               {{"msgtype", "4"}, {"sendid", "2001"}, {"msglist", batch.dump()}}, teacher),
            "desc"),
        "收件人过多,最多1000个");
    // A voice homework's classes are looked up one by one too.
    EXPECT_EQ(platform::jsonText(
                  terminal("sendhomework",
                      {{"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "4001"}, {"recivclassid", many},
                          {"receivernames", "李小明"}, {"messagecontent", "作业"}, {"recodetime", ""}},
                      teacher),
                  "desc"),
        "收件人过多,最多1000个");

    // 200 copies of one recipient are one message.
    std::string copies;
    for (int i = 0; i < 200; ++i)
        copies += "4001,";
    const long long before = count("SELECT COUNT(*) FROM messages");
    EXPECT_EQ(platform::jsonInt(sendMessage(teacher, "2", copies, "明天带伞"), "result"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM messages"), before + 1);
}

TEST_F(ServiceGuardsTest, OrdersAndTheLuckyDrawAreTheCallersOwn)
{
    const std::string parent = signIn("parent01"); // phone 13900000011
    auto order = [&](const std::string& token, const std::string& phone, const char* isOrder) {
        return userCentre(
            "addPayOrder", {{"phone", phone}, {"funcode", "FN602"}, {"isOrder", isOrder}}, token);
    };
    EXPECT_EQ(platform::jsonText(order("", "13900000011", "1"), "msg"), "token过期,请重新登录");
    EXPECT_EQ(platform::jsonText(order(parent, "13900000012", "1"), "msg"), "只能为本人号码办理");
    EXPECT_EQ(platform::jsonInt(order(parent, "13900000011", "1"), "ret"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM subscriptions WHERE phone = '13900000011' AND app_id = 602"), 1);
    EXPECT_EQ(platform::jsonInt(order(parent, "13900000011", "0"), "ret"), 1);
    EXPECT_EQ(platform::jsonText(order(parent, "13900000011", "0"), "msg"), "未订购该业务");

    for (const char* command : {"myRewardResult", "getMojinResult", "mojinChoujiang", "mojinChoujiang2"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(platform::jsonInt(userCentre(command, {{"dn", "13900000011"}}, ""), "ret"), 0);
        EXPECT_EQ(platform::jsonText(userCentre(command, {{"dn", "13900000012"}}, parent), "msg"),
            "只能为本人号码办理");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM draws WHERE dn = '13900000012'"), 0);
    EXPECT_EQ(platform::jsonInt(userCentre("myRewardResult", {{"dn", "13900000011"}}, parent), "ret"), 1);
}

TEST_F(ServiceGuardsTest, CommunityPagesOfAnotherClassOrFamilyAreRefused)
{
    const std::string parent02 = communityToken("parent02", "123456"); // a child in class 101 only
    ASSERT_FALSE(parent02.empty());
    const platform::FormFields page{{"type", "1"}, {"page", "1"}, {"count", "10"}};
    auto withClass = [&](const std::string& id) {
        auto fields = page;
        fields["clazz_id"] = id;
        return fields;
    };
    EXPECT_TRUE(community("api/class.getDyncamic", withClass("101"), parent02).is_array());
    const Json otherClass = community("api/class.getDyncamic", withClass("102"), parent02);
    EXPECT_EQ(platform::jsonInt(otherClass, "result"), 0) << otherClass.dump();

    // Album 2 is parent01's private album; album 1 is class 101's.
    const Json privateList
        = community("api/photo.getalbums", {{"uid", "3001"}, {"class_id", ""}, {"page", "1"}}, parent02);
    EXPECT_EQ(platform::jsonInt(privateList, "result"), 0) << privateList.dump();
    const Json privatePhotos
        = community("api/photo.get", {{"uid", "3002"}, {"aid", "2"}, {"page", "1"}}, parent02);
    EXPECT_EQ(platform::jsonInt(privatePhotos, "result"), 0) << privatePhotos.dump();
    EXPECT_TRUE(
        community("api/photo.get", {{"uid", "3002"}, {"aid", "1"}, {"page", "1"}}, parent02).is_array());

    // The friends' feed holds no mood of a class the caller is not in.
    const std::string parent03 = communityToken("parent03", "123456");
    ASSERT_EQ(platform::jsonInt(call(ServerConfig::kCommunityBaseURL, "POST", "api/mood.add",
                                    {{"access_token", parent03}, {"v", "1.0"}, {"content", "二班的秘密"},
                                        {"clazz_id", "102"},
                                        {"sig",
                                            *CommunitySigning::sig(*CommunitySigning::find("api/mood.add"),
                                                {{"access_token", parent03}, {"content", "二班的秘密"}})}}),
                  "result"),
        1);
    const Json feed = community("api/friend.getDyncamic", page, parent02);
    ASSERT_TRUE(feed.is_array()) << feed.dump();
    for (const auto& item : feed)
        EXPECT_NE(platform::jsonText(item, "title"), "二班的秘密");
}

TEST_F(ServiceGuardsTest, AClassFeedIsReadAPageAtATimeAsOneStreamNewestFirst)
{
    const std::string parent02 = communityToken("parent02", "123456");
    ASSERT_FALSE(parent02.empty());
    service_->context().store.transaction([&] {
        for (int i = 0; i < 25; ++i)
            service_->context().store.query(
                // Later than anything the seed stamps, whatever the day.
                "INSERT INTO community_moods(user_id, class_id, content, posted_at) VALUES(3002, 101, ?, "
                "'2999-12-12 10:00:00')",
                {"心情" + std::to_string(i)});
        return true;
    });
    const long long moods = count("SELECT COUNT(*) FROM community_moods WHERE class_id = 101");
    const long long photos = count("SELECT COUNT(*) FROM community_photos p JOIN community_albums a "
                                   "ON a.id = p.album_id WHERE a.class_id = 101");
    std::vector<std::string> seen;
    for (int page = 1; page < 20; ++page) {
        const Json items = community("api/class.getDyncamic",
            {{"type", "1"}, {"page", std::to_string(page)}, {"count", "10"}, {"clazz_id", "101"}}, parent02);
        ASSERT_TRUE(items.is_array()) << items.dump();
        if (items.empty())
            break;
        for (const auto& item : items)
            seen.push_back(item.dump());
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), moods + photos);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size()) << "an item on two pages";
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen.front().find("心情24"), std::string::npos) << "the newest mood first: " << seen.front();
}

// A store written before the class feed's indexes gains them when the service
// opens it, and its feed reads as before.
TEST_F(ServiceGuardsTest, AStoreWrittenBeforeTheFeedsIndexesGainsThemAtOpen)
{
    const std::string indexes = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                "('community_moods_class', 'community_photos_album')";
    ASSERT_EQ(count(indexes), 2);
    ASSERT_TRUE(service_->context().store.update("DROP INDEX community_moods_class"));
    ASSERT_TRUE(service_->context().store.update("DROP INDEX community_photos_album"));
    // The items of the class's first page, by kind and id, newest first.
    const auto feed = [this] {
        std::vector<std::string> items;
        const Json page = community("api/class.getDyncamic",
            {{"type", "1"}, {"page", "1"}, {"count", "50"}, {"clazz_id", "101"}}, communityToken("parent02", "123456"));
        for (const auto& item : page)
            items.push_back(item["feed_type"].dump() + ":" + platform::jsonText(item, "source_id"));
        return items;
    };
    const auto before = feed();
    ASSERT_FALSE(before.empty());
    stopService();
    startService();
    EXPECT_EQ(count(indexes), 2);
    EXPECT_EQ(feed(), before);
}

// A mood's comments come whole by the protocol: never more than the newest
// thousand, while the count still tells all of them.
TEST_F(ServiceGuardsTest, AMoodGivesItsNewestThousandCommentsAndCountsThemAll)
{
    const std::string parent02 = communityToken("parent02", "123456");
    ASSERT_FALSE(parent02.empty());
    ASSERT_TRUE(service_->context().store.update(
        "INSERT INTO community_moods(id, user_id, class_id, content, posted_at) VALUES(9100, 3002, 101, "
        "'评论很多的心情', '2999-12-12 10:00:00')",
        {}));
    service_->context().store.transaction([&] {
        for (int i = 0; i < 1005; ++i)
            service_->context().store.query("INSERT INTO community_comments(target, target_id, user_id, content, "
                                            "posted_at) VALUES('mood', 9100, 3002, ?, '2999-12-12 10:00:00')",
                {"评论" + std::to_string(i)});
        return true;
    });
    const Json comments = community("api/mood.getcomments", {{"id", "9100"}}, parent02);
    ASSERT_TRUE(comments.is_array()) << comments.dump();
    ASSERT_EQ(comments.size(), 1000u);
    EXPECT_EQ(comments.front()["text"], "评论5") << "the oldest five are left out";
    EXPECT_EQ(comments.back()["text"], "评论1004");
    const Json feed = community("api/class.getDyncamic",
        {{"type", "1"}, {"page", "1"}, {"count", "1"}, {"clazz_id", "101"}}, parent02);
    ASSERT_TRUE(feed.is_array() && feed.size() == 1) << feed.dump().substr(0, 300);
    EXPECT_EQ(feed[0]["comments"]["count"], 1005);
    EXPECT_EQ(feed[0]["comments"]["comment"].size(), 1000u);
}

TEST_F(ServiceGuardsTest, CommentsAreForThoseWhoSeeTheMoodOrThePhoto)
{
    const std::string parent02 = communityToken("parent02", "123456"); // class 101 only
    const std::string parent03 = communityToken("parent03", "123456"); // classes 101 and 102
    ASSERT_FALSE(parent02.empty());
    ASSERT_FALSE(parent03.empty());
    ASSERT_TRUE(service_->context().store.update(
        "INSERT INTO community_moods(id, user_id, class_id, content, posted_at) VALUES(90, 3003, 102, "
        "'二班春游', '2026-09-13 08:00:00')",
        {}));
    const platform::FormFields onMood{{"id", "90"}, {"appid", "9002"}, {"page", "1"}};
    EXPECT_EQ(platform::jsonInt(community("api/mood.getcomments", onMood, parent02), "result"), 0);
    EXPECT_TRUE(community("api/mood.getcomments", onMood, parent03).is_array());
    // Moods of the caller's own class, personal moods of classmates, photos of a class album.
    EXPECT_TRUE(community("api/mood.getcomments", {{"id", "1"}, {"appid", "9002"}, {"page", "1"}}, parent02).is_array());
    EXPECT_TRUE(community("api/mood.getcomments", {{"id", "3"}, {"appid", "9002"}, {"page", "1"}}, parent03).is_array());
    EXPECT_TRUE(community("api/photo.getComments", {{"photo_id", "1"}, {"uid", "3002"}}, parent02).is_array());
    // Photo 2 lies in parent01's personal album.
    EXPECT_EQ(platform::jsonInt(community("api/photo.getComments", {{"photo_id", "2"}, {"uid", "3002"}}, parent02),
                  "result"),
        0);

    auto post = [&](const char* path, platform::FormFields fields, const std::string& token) {
        fields["access_token"] = token;
        fields["v"] = "1.0";
        fields["sig"] = *CommunitySigning::sig(*CommunitySigning::find(path), fields);
        return platform::jsonInt(call(ServerConfig::kCommunityBaseURL, "POST", path, fields), "result");
    };
    EXPECT_EQ(post("api/mood.addComment", {{"id", "90"}, {"content", "想去"}, {"uid", "3003"}, {"appid", "9002"}},
                  parent02),
        0);
    EXPECT_EQ(post("api/mood.addComment", {{"id", "90"}, {"content", "好的"}, {"uid", "3003"}, {"appid", "9002"}},
                  parent03),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_comments WHERE target = 'mood' AND target_id = 90"), 1);
}

TEST_F(ServiceGuardsTest, APicturesWebRenditionIsThePictureAndPathsStayInTheirFolder)
{
    auto serve = [&](const std::string& path) {
        service::ServiceRequest request;
        request.method = "GET";
        request.path = path;
        return service::serveFile(service_->context(), request);
    };
    const auto web = serve("/files/pictures/class-101-sports.web");
    EXPECT_EQ(web.status, 200);
    EXPECT_EQ(web.contentType, "image/png");
    EXPECT_EQ(web.body, serve("/files/pictures/class-101-sports.png").body);
    EXPECT_EQ(serve("/files/pictures/no-such-picture.web").status, 404);
    EXPECT_EQ(serve("/files/pictures/..web").status, 403);
}

TEST_F(ServiceGuardsTest, DeletesAndUnbindsThatChangeNothingAreRefused)
{
    const long long parent01Message
        = count("SELECT MIN(id) FROM messages WHERE recipient_id = 3001 AND recipient_deleted = 0");
    const std::string other = signIn("parent02");
    const Json foreign = terminal("delrecvbox", {{"msg_id", std::to_string(parent01Message)}}, other);
    EXPECT_EQ(platform::jsonInt(foreign, "result"), 0) << "someone else's message";
    const std::string owner = signIn("parent01");
    EXPECT_EQ(platform::jsonInt(
                  terminal("delrecvbox", {{"msg_id", std::to_string(parent01Message)}}, owner), "result"),
        1);
    EXPECT_EQ(platform::jsonInt(
                  terminal("delrecvbox", {{"msg_id", std::to_string(parent01Message)}}, owner), "result"),
        0)
        << "already deleted";
    EXPECT_EQ(platform::jsonInt(terminal("cancelfav_msg", {{"msg_id", "424242"}}, owner), "result"), 0);
    const Json unbind = userCentre("unbindQlnUserInfo", {{"qlnUserId", "teacher01"}, {"userId", "2"}}, owner);
    EXPECT_EQ(platform::jsonText(unbind, "msg"), "未绑定该账号");
}

TEST_F(ServiceGuardsTest, AReplayedEnvelopeIsRefused)
{
    const std::string token = signIn("teacher01");
    const auto fields = *ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token);
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "text/plain");
    auto post = [&](const platform::FormFields& form) {
        Json reply;
        MainLoopWait wait;
        auto done = wait.signal();
        client.postFields(
            "terminal.do", form,
            [&](const auto&, const Json& value) {
                reply = value;
                done();
            },
            [&](const auto&, const auto&) { done(); });
        EXPECT_TRUE(wait.wait());
        return reply;
    };
    EXPECT_EQ(platform::jsonInt(post(fields), "result"), 1);
    const Json refused = post(fields);
    EXPECT_EQ(platform::jsonInt(refused, "result"), 0);
    EXPECT_EQ(platform::jsonText(refused, "desc"), "重复的请求,请重试");
    // Another request with the same envelope (its stamp and number) is no repeat.
    auto another = fields;
    another["commandtype"] = "getuserinfo";
    EXPECT_EQ(platform::jsonInt(post(another), "result"), 1);
    // The same envelope spelt in capitals is the same envelope.
    auto respelt = fields;
    std::transform(respelt["extend"].begin(), respelt["extend"].end(), respelt["extend"].begin(),
        [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    ASSERT_NE(respelt["extend"], fields.at("extend"));
    EXPECT_EQ(platform::jsonText(post(respelt), "desc"), "重复的请求,请重试") << respelt["extend"];
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "result"), 1)
        << "a fresh envelope is served";
}

// A terminal command from `from` in a sound envelope of `token` ("(null)": none)
// whose number is `serial`, so that none repeats another: the reply's JSON.
Json numberedCommand(int port, const std::string& command, const platform::FormFields& parameters,
    const std::string& token, std::uint32_t serial, const std::string& from)
{
    auto fields = *ServiceEnvelope::terminalFields(command, parameters, token);
    fields["extend"] = *QLNEncrypt::extendDES(token, platform::WallClock::now(), serial);
    return Json::parse(
        ServiceFixture::bodyOf(ServiceFixture::formPost(port, "/rariro/terminal/terminal.do", fields, from)),
        nullptr, false);
}

// What a request has not earned keeps nothing: envelopes refused for their
// session, or refused by their handler, are not kept; answered anonymous ones
// are kept up to the address's share, other addresses still served; kept ones
// leave at their expiry with no request coming.
TEST_F(ServiceGuardsTest, OnlyAnsweredEnvelopesAreKeptAnAddressUpToItsShareAndTheyLeaveWithTime)
{
    auto& envelopes = service_->context().envelopes;
    const int port = service_->port("terminal");
    const size_t before = envelopes.remembered();
    std::uint32_t serial = 0;
    for (int i = 0; i < 300; ++i) {
        const Json refused
            = numberedCommand(port, "getnoticenum", {{"v", "1.0"}}, "never-issued", ++serial, "127.0.0.2");
        ASSERT_EQ(platform::jsonText(refused, "desc"), "token过期,请重新登录") << refused.dump();
        const Json unknown = numberedCommand(
            port, "getnoticedetail", {{"notice_id", "424242"}}, "(null)", ++serial, "127.0.0.2");
        ASSERT_EQ(platform::jsonInt(unknown, "result"), 0) << unknown.dump();
    }
    EXPECT_EQ(envelopes.remembered(), before) << "refused requests keep nothing";
    EXPECT_EQ(envelopes.rememberedFrom("127.0.0.2"), 0u);

    // Answered anonymous reads: kept up to the address's share (most of them
    // here as the guard keeps them), then the address's own oldest make room.
    for (size_t i = 0; i < 64; ++i)
        ASSERT_EQ(platform::jsonInt(
                      numberedCommand(port, "getactcities", {}, "(null)", ++serial, "127.0.0.4"), "result"),
            1)
            << i;
    for (size_t i = 64; i < service::ReplayGuard::kPerAddress; ++i)
        envelopes.claim("answered " + std::to_string(i), "127.0.0.4", true).keep();
    EXPECT_EQ(envelopes.rememberedFrom("127.0.0.4"), service::ReplayGuard::kPerAddress);
    EXPECT_EQ(platform::jsonInt(
                  numberedCommand(port, "getactcities", {}, "(null)", ++serial, "127.0.0.4"), "result"),
        1)
        << "the address at its share is still answered";
    EXPECT_EQ(envelopes.rememberedFrom("127.0.0.4"), service::ReplayGuard::kPerAddress);
    EXPECT_EQ(platform::jsonInt(
                  numberedCommand(port, "getactcities", {}, "(null)", ++serial, "127.0.0.5"), "result"),
        1)
        << "another address is served";
    EXPECT_FALSE(signIn("parent01").empty()) << "so is a sign-in from another address";
    EXPECT_LE(envelopes.remembered(), before + service::ReplayGuard::kPerAddress + 2);

    // Past their expiry they leave with no request coming (the service's sweep).
    platform::WallClock::set(platform::WallClock::now() + 2 * EnvelopeReader::kClockTolerance + 1);
    for (int i = 0; i < 1000 && envelopes.remembered() > 0; ++i)
        std::this_thread::sleep_for(
            std::chrono::milliseconds(30)); // a far backstop: the sweep runs within a second of the expiry
    EXPECT_EQ(envelopes.remembered(), 0u);
    EXPECT_EQ(envelopes.addresses(), 0u);
}

TEST_F(ServiceGuardsTest, OnlyTheUsersOwnSessionGetsAChatTokenAndEveryClientOfTheUserGetsWhatWaits)
{
    // The teacher has the seed's four one-to-one messages waiting. A stranger, or
    // another user's session, asking for the teacher's chat token gets none.
    const std::string parentSession = signIn("parent01");
    for (const auto& [key, session] : std::vector<std::pair<std::string, std::string>>{{"2001", ""},
             {"2001", "not-a-session"}, {"2001", parentSession}, {"13900000001", parentSession}}) {
        SCOPED_TRACE(key + " with \"" + session + "\"");
        EXPECT_EQ(chatSignIn(key, session), "");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tokens WHERE kind = 'chat' AND subject = 2001"), 0);

    auto own = std::make_unique<ChatUser>("2001"); // the teacher's own client
    ASSERT_TRUE(own->received("auth-success"));
    ASSERT_TRUE(MainLoopWait::until([&] { return own->count("message", "") == 4; }))
        << "the four seeded messages; got " << own->count("message", "");
    const std::string ownToken = own->token;
    own->socket->close();
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->chat().socketsOf(2001) == 0; }));
    // Recorded as received once their acknowledgement is seen, which may be as the socket ends.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 2001 AND delivered = 0") == 0;
    }));
    own.reset();

    ChatUser parent("13900000011");
    ASSERT_TRUE(parent.received("auth-success"));
    parent.say("person", "2001", "王老师,今天放学晚一点");
    ASSERT_TRUE(MainLoopWait::until([&] {
        return count("SELECT COUNT(*) FROM chat_messages m JOIN chat_frames f ON f.id = m.frame_id "
                     "WHERE m.recipient_id = 2001 AND f.frame LIKE '%放学晚一点%'")
            == 1;
    }));

    // The teacher's client restarts: a new sign-in with its own session gets what waited.
    ChatUser restarted("2001");
    ASSERT_TRUE(restarted.received("message", "王老师,今天放学晚一点"));
    EXPECT_EQ(restarted.count("message", "王老师,今天放学晚一点"), 1u);
    EXPECT_EQ(restarted.count("message", "王老师好,小明今天的作业已经完成了。"), 0u)
        << "what the client received before its restart is not sent again";
    // The earlier token, logging in again, gets it too: it had not received it.
    ChatUser again("2001", ownToken);
    ASSERT_TRUE(again.received("message", "王老师,今天放学晚一点"));
    EXPECT_EQ(again.count("message", "王老师,今天放学晚一点"), 1u);
    EXPECT_EQ(service_->chat().socketsOf(2001), 2u);

    // A 2001-character message is refused to its sender and stored for nobody
    // (frames that every device has read may go meanwhile: none may come).
    const auto longFrames = [&] { return count("SELECT COUNT(*) FROM chat_frames WHERE LENGTH(frame) >= 2001"); };
    ASSERT_EQ(longFrames(), 0);
    std::string longText;
    for (int i = 0; i < 2001; ++i)
        longText += "字";
    parent.say("person", "2001", longText);
    EXPECT_TRUE(parent.received("send-failed"));
    EXPECT_EQ(longFrames(), 0);
}

TEST_F(ServiceGuardsTest, AGroupMessageIsStoredOnce)
{
    ChatUser teacher("2001");
    ASSERT_TRUE(teacher.received("auth-success"));
    const long long frames = count("SELECT COUNT(*) FROM chat_frames");
    teacher.say("group", "501", "一班明天春游");
    ASSERT_TRUE(MainLoopWait::until([&] { return count("SELECT COUNT(*) FROM chat_frames") == frames + 1; }));
    const long long rows
        = count("SELECT COUNT(*) FROM chat_messages m JOIN chat_frames f ON f.id = m.frame_id "
                "WHERE f.frame LIKE '%一班明天春游%' AND m.recipient_id <> 2001");
    EXPECT_EQ(rows, 3) << "one row for each other member of class 101, one frame";
    // The sender's own row (for its other phones) names the phone it came from,
    // which passes over it; once every phone of the sender has it, it goes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_messages m JOIN chat_frames f ON f.id = m.frame_id "
                    "WHERE f.frame LIKE '%一班明天春游%' AND m.recipient_id = 2001 AND m.origin IS NULL"),
        0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_messages WHERE frame LIKE '%一班明天春游%'"), 0);
}

// A chat frame's kinds are stored and delivered as sent: each is short, and the
// whole stored frame, not only its content, counts against the sender's day.
TEST_F(ServiceGuardsTest, AChatFramesSideFieldsAreCappedAndTheWholeFrameIsCharged)
{
    ChatUser parent("3001");
    ASSERT_TRUE(parent.received("auth-success"));
    const long long frames = count("SELECT COUNT(*) FROM chat_frames");
    auto sayWith = [&](const char* field, const std::string& value) {
        Json frame{{"action", "send"}, {"content", "hi"}, {"usertype", "parent"}, {"msg_type", "chat"},
            {"name", ""}, {"content_type", "txt"},
            {"to", {{"type", "person"}, {"id", "2001"}, {"name", ""}}}};
        frame[field] = value;
        parent.socket->send(frame.dump());
    };
    size_t refused = 0;
    for (const char* field : {"msg_type", "content_type", "usertype"}) {
        SCOPED_TRACE(field);
        sayWith(field, std::string(60 * 1024, 'k'));
        ++refused;
        EXPECT_TRUE(MainLoopWait::until([&] { return parent.count("send-failed", "") == refused; }));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_frames"), frames) << "a frame of long kinds was stored";

    const auto usedToday
        = [&] { return count("SELECT COALESCE(SUM(bytes), 0) FROM usage_quota WHERE owner = 'user:3001'"); };
    const long long before = usedToday();
    sayWith("msg_type", std::string(service::kMaxShortField, 'k'));
    ASSERT_TRUE(MainLoopWait::until([&] { return count("SELECT COUNT(*) FROM chat_frames") == frames + 1; }));
    EXPECT_EQ(parent.count("send-failed", ""), refused);
    const long long stored = count("SELECT LENGTH(frame) FROM chat_frames ORDER BY id DESC LIMIT 1");
    EXPECT_GE(usedToday() - before, stored) << "only the content was charged";
}

// What a chat message costs its sender's day is what it takes on disk: the
// store's pages for its frame, once, and a row for each recipient; for short
// and long messages, to one user and to a group. Nobody reads them meanwhile.
TEST_F(ServiceGuardsTest, AChatMessageCostsTheDayWhatItTakesOnDisk)
{
    service_->context().quota.setWritesPerSecond(
        0); // the rate holds no message back; the day's bytes still count
    ChatUser teacher("2001");
    ASSERT_TRUE(teacher.received("auth-success"));
    auto& store = service_->context().store;
    // The pages of the chat tables and their indexes alone: the rest of the
    // store (sessions, the day's counters, what the sweeps delete) moves on its
    // own meanwhile, by whole pages.
    const auto onDisk = [&] {
        store.query("PRAGMA wal_checkpoint(TRUNCATE)");
        return count("SELECT COALESCE(SUM(pgsize), 0) FROM dbstat WHERE name IN "
                     "(SELECT name FROM sqlite_master WHERE tbl_name IN ('chat_frames', 'chat_messages'))");
    };
    const auto usedToday
        = [&] { return count("SELECT COALESCE(SUM(bytes), 0) FROM usage_quota WHERE owner = 'user:2001'"); };
    struct Case {
        const char* what;
        const char* toType;
        const char* toId;
        int characters, messages;
    };
    // Enough messages that a page more or less in any of the tables is a few
    // hundredths of what they take.
    for (const Case& c : {Case{"one character to one", "person", "3002", 1, 1500},
             Case{"2,000 characters to one", "person", "3002", 2000, 120},
             Case{"one character to a group of three", "group", "501", 1, 600}}) {
        SCOPED_TRACE(c.what);
        std::string content;
        for (int i = 0; i < c.characters; ++i)
            content += "字";
        const long long frames = count("SELECT COUNT(*) FROM chat_frames");
        const long long diskBefore = onDisk(), usedBefore = usedToday();
        for (int i = 0; i < c.messages; ++i)
            teacher.say(c.toType, c.toId, content);
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return count("SELECT COUNT(*) FROM chat_frames") == frames + c.messages; }));
        EXPECT_EQ(teacher.count("send-failed", ""), 0u);
        const double charged = static_cast<double>(usedToday() - usedBefore);
        const double taken = static_cast<double>(onDisk() - diskBefore);
        // Within a few pages of what it takes; more by up to a quarter for a run to one recipient,
        // whose index entries fill their pages (the charge assumes recipients interleaved).
        EXPECT_GT(charged, 0.85 * taken) << charged << " bytes charged, " << taken << " taken on disk";
        EXPECT_LT(charged, 1.3 * taken) << charged << " bytes charged, " << taken << " taken on disk";
    }
}

// Rows every device of their recipient has read go, with frames no row needs:
// what a device has not read stays, and so does the table's last row, so that a
// message sent after still gets an id past what the devices read.
TEST_F(ServiceGuardsTest, ChatRowsGoOnceEveryDeviceHasReadThem)
{
    ChatUser parent("3001");
    ASSERT_TRUE(parent.received("auth-success"));
    const std::string slowToken = chatSignIn("3001", signIn("parent01")); // a second device, not reading now
    ASSERT_FALSE(slowToken.empty());
    ChatUser teacher("2001");
    ASSERT_TRUE(teacher.received("auth-success"));
    const auto rowsOf3001
        = [&] { return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3001"); };
    const long long framesBefore = count("SELECT COUNT(*) FROM chat_frames");
    for (int i = 0; i < 20; ++i)
        teacher.say("person", "3001", "第" + std::to_string(i) + "条");
    ASSERT_TRUE(MainLoopWait::until([&] { return parent.count("message", "第19条") == 1; }));
    ASSERT_TRUE(MainLoopWait::until([&] {
        return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3001 AND delivered = 0") == 0;
    }));
    EXPECT_GE(rowsOf3001(), 20) << "the second device has not read them";
    ChatUser second("3001", slowToken);
    ASSERT_TRUE(MainLoopWait::until([&] { return second.count("message", "第19条") == 1; }));
    EXPECT_EQ(second.count("message", "第0条"), 1u);
    ASSERT_TRUE(MainLoopWait::until([&] { return rowsOf3001() <= 1; })) << rowsOf3001() << " rows stay";
    EXPECT_LE(count("SELECT COUNT(*) FROM chat_frames"), framesBefore + 1) << "their frames went with them";

    teacher.say("person", "3001", "第20条");
    EXPECT_TRUE(MainLoopWait::until([&] { return parent.count("message", "第20条") == 1; }));
    EXPECT_TRUE(MainLoopWait::until([&] { return second.count("message", "第20条") == 1; }));
    EXPECT_TRUE(MainLoopWait::until([&] { return rowsOf3001() == 1; }))
        << "the newest stays, " << rowsOf3001();
}

TEST_F(ServiceGuardsTest, HalfWrittenUploadsAreRemovedAtStart)
{
    const std::string pictures = dataFolder_ + "/files/pictures/";
    ASSERT_TRUE(platform::FileSystem::writeAtomically(pictures + "kept.jpg", "JPEG", 0644));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(pictures + "upload.jpg.tmp-Ab12Cd", "JP", 0644));
    stopService();
    startService();
    EXPECT_TRUE(platform::FileSystem::readFile(pictures + "kept.jpg"));
    EXPECT_FALSE(platform::FileSystem::readFile(pictures + "upload.jpg.tmp-Ab12Cd"));
}

} // namespace
