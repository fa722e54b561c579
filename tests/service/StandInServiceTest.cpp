/*
 * Runs a service and calls it through its own ports, then checks the replies, the database rows
 * and the files it left. Tests start from seeded accounts: a sign-in gives a token, and that token
 * goes into the later calls, whether to the terminal, the user centre, the community, the chat or
 * the partner service. Chat tests hold open sockets and turn the main loop until the expected
 * frame has come. The tests share the fixture's service and data folder, so a restart inside a
 * test finds the same data, and the old service has to be stopped before the new one starts.
 */
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ClassSpaceImages.h"
#include "core/ServerConfig.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/WallClock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MultipartFormData.h"
#include "platform/net/WebSocket.h"
#include "support/MainLoopWait.h"

#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <utility>

using namespace hs;
using platform::Json;

namespace {

// The current month as six digits, such as "202612" for December 2026, in local time. It is taken
// from WallClock and not from time(), so it follows a clock that a test has moved.
std::string thisMonth()
{
    // The cast drops any fraction of a second, which a month does not need.
    const time_t t = static_cast<time_t>(platform::WallClock::now());
    struct tm local;
    localtime_r(&t, &local);
    char buffer[16];
    strftime(buffer, sizeof buffer, "%Y%m", &local);
    return buffer;
}

} // namespace

class StandInServiceTest : public ServiceFixture {
protected:
    // Asks for the current month with a page size of twenty, so holds() searches what one reply
    // carries and not the whole box. The tests here pass category "3" to find what sendNotice()
    // sent.
    Json inbox(const std::string& category, const std::string& token)
    {
        return terminal("receive_box",
            {{"msgid", "0"}, {"page_size", "20"}, {"keystring", ""}, {"month", thisMonth()},
                {"query_type", category}},
            token);
    }
    // Sends a notice as user 2001 to recipient 4001 of class 101. The tests call it with
    // teacher01's token and then find the notice in parent01's box and not in parent02's. Only the
    // content differs between calls, so a test that looks for its message later needs a text of
    // its own.
    Json sendNotice(const std::string& token, const std::string& content)
    {
        return terminal("sendmsg",
            {{"msgtype", "2"}, {"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "4001,"},
                {"recivclassid", "101"}, {"sendtime", "2026-12-12 10:00:00"}, {"msgid", "0"},
                {"messagecontent", content}, {"issign", "0"}},
            token);
    }
    // Compares the whole content, not a part of it. A reply without a msglist counts as an empty
    // box and gives false.
    static bool holds(const Json& box, const std::string& content)
    {
        for (const auto& message : box.value("msglist", Json::array()))
            if (platform::jsonText(message, "content") == content)
                return true;
        return false;
    }
};

// The token is proved by use: it has to open the record of the account that signed in, and then a
// second command as well.
TEST_F(StandInServiceTest, ServiceAccountSignsInAndItsTokenOpensItsRecord)
{
    const std::string token = signIn("parent03");
    ASSERT_FALSE(token.empty());
    const Json record = terminal("getuserinfo", {{"classid", "0"}}, token);
    EXPECT_EQ(platform::jsonInt(record, "result"), 1);
    EXPECT_EQ(platform::jsonText(record, "login_name"), "parent03");
    EXPECT_EQ(record["parentclazz"].size(), 2u) << "the parent of two children";
    const Json counts = terminal("getnoticenum", {{"v", "1.0"}}, token);
    EXPECT_EQ(platform::jsonInt(counts, "result"), 1);
    EXPECT_GE(platform::jsonInt(counts, "homework_count"), 1);

    // A wrong password and an unknown login are two separate refusals. In both, signIn() has to
    // come back without a token.
    EXPECT_TRUE(signIn("parent03", "wrong").empty());
    EXPECT_TRUE(signIn("nobody").empty());
}

// The fields are posted by hand and not through terminal(), so that one part of the envelope can
// be left out or spoiled at a time.
TEST_F(StandInServiceTest, CommandsWithABadOrStaleEnvelopeAreRefusedAsTheServerRefusesThem)
{
    const std::string token = signIn("teacher01");
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "text/plain");
    // Seals teacher01's real token with a time moved by offset seconds: 0 gives a fresh envelope,
    // -3600 one that is an hour old. Only the time is wrong in the old one, so its refusal cannot
    // come from the token.
    const auto extendAt = [&](double offset) {
        return *QLNEncrypt::extendDES(token, platform::WallClock::now() + offset, 42);
    };
    struct Case {
        const char* what;
        platform::FormFields fields;
        const char* desc;
    };
    // The cases go from the envelope inwards. The first four spoil the envelope and share one
    // answer. "unknown token" has the right origin and a fresh time, so its refusal comes from the
    // token. "missing field" has a good envelope and a good token, so the command itself is
    // reached and names the field it lacks.
    const Case cases[] = {
        {"no extend", {{"commandtype", "getnoticenum"}, {"origin", "G28R18X6.8.2"}}, "非法请求"},
        {"extend not ciphered",
            {{"commandtype", "getnoticenum"}, {"origin", "G28R18X6.8.2"}, {"extend", "zz12"}}, "非法请求"},
        {"extend an hour old",
            {{"commandtype", "getnoticenum"}, {"origin", "G28R18X6.8.2"}, {"extend", extendAt(-3600)}},
            "非法请求"},
        {"wrong origin", {{"commandtype", "getnoticenum"}, {"origin", "other"}, {"extend", extendAt(0)}},
            "非法请求"},
        {"unknown token",
            {{"commandtype", "getnoticenum"}, {"origin", "G28R18X6.8.2"},
                {"extend", *QLNEncrypt::extendDES("forged", platform::WallClock::now(), 7)}},
            "token过期,请重新登录"},
        {"missing field", {{"commandtype", "setpwd"}, {"origin", "G28R18X6.8.2"}, {"extend", extendAt(0)}},
            "缺少参数 original_pwd"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that each case starts from a null reply and cannot pass on
        // the answer to the case before.
        Json reply;
        MainLoopWait wait;
        auto done = wait.signal();
        // Both callbacks signal the wait. After a failed transfer the wait still ends at once, the
        // reply stays null, and the comparison of desc below reports the case.
        client.postFields(
            "terminal.do", c.fields,
            [&](const auto&, const Json& value) {
                reply = value;
                done();
            },
            [&](const auto&, const auto&) { done(); });
        ASSERT_TRUE(wait.wait()) << c.what;
        EXPECT_EQ(platform::jsonInt(reply, "result"), 0) << c.what;
        EXPECT_EQ(platform::jsonText(reply, "desc"), c.desc) << c.what;
    }
    // The user centre refuses in its own words.
    const Json centre = userCentre("getBindUserInfo", {{"userId", "1"}}, "forged");
    // This service answers with ret and msg where the terminal answers with result and desc, so
    // the same refusal is read from other fields.
    EXPECT_EQ(platform::jsonInt(centre, "ret"), 0);
    EXPECT_EQ(platform::jsonText(centre, "msg"), "token过期,请重新登录");
}

TEST_F(StandInServiceTest, UnreadCountsCountEveryReceivedMessageSoTheyOnlyGrow)
{
    // The client takes a rise of a count as new messages: reading the box must not
    // lower it (a later message would then raise nothing), a new message raises it.
    const std::string parent = signIn("parent01");
    const long long before = platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, parent), "notice_count");
    EXPECT_GE(before, 1);
    // Asserted because an unchanged count proves nothing unless the box was really read in
    // between.
    ASSERT_EQ(platform::jsonInt(inbox("3", parent), "result"), 1);
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, parent), "notice_count"), before)
        << "a box that was read keeps its count";
    // The notice goes out after the box was read, so the count has to rise by exactly one from the
    // value taken at the start. If reading had lowered it, the sum would not fit.
    ASSERT_EQ(platform::jsonInt(sendNotice(signIn("teacher01"), "明天春游,请带好水杯。"), "result"), 1);
    EXPECT_EQ(
        platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, parent), "notice_count"), before + 1);
}

TEST_F(StandInServiceTest, TokensExpireAfterTheirLifetime)
{
    // The fixture's service is already running, so it is stopped and started again with a token
    // lifetime of 60 seconds.
    stopService();
    startService(60);
    const std::string token = signIn("parent01");
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "result"), 1);
    // The clock is moved and not waited for: 61 seconds is one more than the lifetime of 60. The
    // same token was accepted just before, so time is the only thing that has changed.
    platform::WallClock::set(platform::WallClock::now() + 61);
    const Json reply = terminal("getnoticenum", {{"v", "1.0"}}, token);
    EXPECT_EQ(platform::jsonInt(reply, "result"), 0);
    // The text tells the two kinds of refusal apart: an envelope that is too old is answered with
    // "非法请求", an expired token with this one.
    EXPECT_EQ(platform::jsonText(reply, "desc"), "token过期,请重新登录");
    EXPECT_FALSE(signIn("parent01").empty()) << "a new sign-in gives a new token";
}

TEST_F(StandInServiceTest, InternetAccountSignsInAndFindsItsBoundServiceAccount)
{
    // The internet account is a phone number, and its password travels as an MD5 digest. The reply
    // gives the token and the userId that the next call needs together.
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    // Has to be an ASSERT: a refused login may carry no data, and reading a missing key of a const
    // JSON value is undefined.
    ASSERT_EQ(platform::jsonInt(login, "ret"), 1) << login.dump();
    const std::string token = platform::jsonText(login["data"], "token");
    const std::string userId = platform::jsonText(login["data"], "userId");
    const Json bound
        = userCentre("getBindUserInfo", {{"userId", userId}, {"flag", "0"}, {"userType", "3"}}, token);
    EXPECT_EQ(platform::jsonInt(bound, "ret"), 1);
    EXPECT_EQ(platform::jsonText(bound["data"][0], "open_id"), "parent01");
    EXPECT_EQ(platform::jsonText(bound["data"][0], "user_type"), "2") << "the user centre's type of a parent";
    EXPECT_EQ(platform::jsonText(bound, "passwd"), "123456") << "the password the chain signs in with";
    // Another account's bindings stay closed to this token.
    const Json other
        = userCentre("getBindUserInfo", {{"userId", "1"}, {"flag", "0"}, {"userType", "3"}}, token);
    // The token is valid and the call is the same as the one above except for the userId, so the
    // refusal shows that the service compares the asked user with the token's owner.
    EXPECT_EQ(platform::jsonInt(other, "ret"), 0);
}

TEST_F(StandInServiceTest, CommunitySignInAndSignedCallsRefuseAWrongSig)
{
    EXPECT_TRUE(communityToken("parent01", "wrong").empty());
    const std::string token = communityToken("parent01", "123456");
    ASSERT_FALSE(token.empty());
    // The signed text is names and values run together without separators: for a token "abc" it
    // reads v=1.0access-token=abcpic= and then the value of pic. The name is written access-token
    // with a hyphen here, while the field sent is access_token; signing the name as it is sent
    // gives a different digest.
    const std::string sig = QLNEncrypt::QLNmd5("v=1.0access-token=" + token + "pic=");
    const Json user = call(ServerConfig::kCommunityBaseURL, "GET", "/api/account.getLoggedInUser",
        {{"sig", sig}, {"access_token", token}, {"v", "1.0"}, {"pic", ""}});
    EXPECT_EQ(platform::jsonText(user, "login_name"), "parent01");
    ASSERT_TRUE(user["clazz"].is_array());
    EXPECT_EQ(platform::jsonText(user["clazz"][0]["school"], "name"), "阳光实验小学");

    // A real digest of nearly the same text, but it signs another value of pic than the one sent.
    // It is refused only if the service builds the text again from the fields it received.
    const Json forged = call(ServerConfig::kCommunityBaseURL, "GET", "/api/account.getLoggedInUser",
        {{"sig", QLNEncrypt::QLNmd5("v=1.0access-token=" + token + "pic=x")}, {"access_token", token},
            {"v", "1.0"}, {"pic", ""}});
    EXPECT_FALSE(forged.contains("id")) << forged.dump();
    EXPECT_EQ(platform::jsonText(forged, "error"), "invalid_signature");

    // One number of a teacher and one of a parent, with a comma after the last. Just the parent
    // may come back, so the list has one entry: 2001 is left out, and the trailing comma adds no
    // empty one.
    const std::string numbers = "2001,3002,";
    const Json ids = call(ServerConfig::kCommunityBaseURL, "POST", "api/userinfo.getparentuserid",
        {{"access_token", token}, {"v", "1.0"}, {"numbers", numbers},
            {"sig", QLNEncrypt::QLNmd5("v=1.0access-token=" + token + "numbers=" + numbers)}});
    ASSERT_EQ(ids["info"].size(), 1u) << ids.dump();
    EXPECT_EQ(platform::jsonText(ids["info"][0], "number"), "3002");
}

// Three signing schemes meet in this document. Unlike the community's, the two here end the signed
// text with the client secret, and they differ from each other in fields and order.
TEST_F(StandInServiceTest, ChatOAuthAndPartnerCallsCheckTheirSignatures)
{
    const std::string secret = ServerConfig::entry(ServerConfig::kIMClientSecret);
    // The whole grant stands in the query of the address, and no form fields are passed with the
    // POST.
    const std::string grant
        = "/oauth/token?username=teacher01&password=123456&grant_type=password&scope=code&client_id="
        + ServerConfig::entry(ServerConfig::kIMClientId) + "&client_secret=" + secret + "&user_type=1";
    const std::string token
        = platform::jsonText(call(ServerConfig::kIMOAuthBaseURL, "POST", grant, {}), "access_token");
    ASSERT_FALSE(token.empty());
    // The order of the names is part of the signature. aid=0 is signed although the form below
    // does not send it, so the service has to add it when it checks.
    const std::string signing = "access_token=" + token + "album_id=-1aid=0caption=v=1.0" + secret;
    // The same upload runs twice, once with the right signature and once with the digest of a text
    // one character longer. The second still has to be answered with JSON, with a result of "0".
    for (const auto& [sig, result] :
        {std::pair{QLNEncrypt::QLNmd5(signing), "1"}, std::pair{QLNEncrypt::QLNmd5(signing + "x"), "0"}}) {
        platform::HttpClient client(ServerConfig::entry(ServerConfig::kIMOAuthBaseURL));
        platform::MultipartFormData form(platform::MultipartFormData::randomBoundary());
        for (const auto& [name, value] : platform::FormFields{
                 {"caption", ""}, {"album_id", "-1"}, {"v", "1.0"}, {"sig", sig}, {"access_token", token}})
            form.appendField(name, value);
        // The content only begins like a JPEG. The bytes above 0x7F show whether the upload and
        // the later download keep binary data unchanged.
        form.appendFile("file", "c://pic123.jpg", "image/jpg", "\xFF\xD8\xFFJPEG-BYTES");
        Json reply;
        MainLoopWait wait;
        auto done = wait.signal();
        client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequest(
            client.multipartFormRequest("POST", "api/photo.upload", form),
            [&](const auto&, const Json& value) {
                // This client hands the body over as binary, so it is parsed here. With exceptions
                // switched off, a body that is no JSON gives a discarded value and not a throw
                // inside the callback.
                reply = Json::parse(
                    std::string(value.get_binary().begin(), value.get_binary().end()), nullptr, false);
                done();
            },
            [&](const auto&, const auto&) { done(); }));
        ASSERT_TRUE(wait.wait());
        EXPECT_EQ(platform::jsonText(reply, "result"), result) << reply.dump();
        if (std::string(result) == "1") {
            // Only the accepted upload has an address. It is cut from "/files/" on, because the
            // request below goes straight to the files port and needs just the path. An address
            // without that part makes substr throw, which fails the test.
            const std::string address = platform::jsonText(reply, "description");
            const std::string path = address.substr(address.find("/files/"));
            const std::string answer = rawExchange(
                service_->port("files"), "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            EXPECT_EQ(bodyOf(answer), "\xFF\xD8\xFFJPEG-BYTES")
                << "the stored photo is served at its address";
        }
    }

    const std::string partnerSecret = ServerConfig::entry(ServerConfig::kPartnerClientSecret);
    // The partner's login is the service account with "qln_" before it: qln_parent02 signs in
    // here, and the record read further down is that of parent02.
    const std::string partnerGrant
        = "/oauth/token?equip=ios&equipSoftware=1&equipVersion=G28R18X6.8.2"
          "&username=qln_parent02&password=123456&grant_type=password&scope=code&client_id="
        + ServerConfig::entry(ServerConfig::kPartnerClientId) + "&client_secret=" + partnerSecret;
    const std::string partnerToken = platform::jsonText(
        call(ServerConfig::kPartnerOAuthBaseURL, "POST", partnerGrant, {}), "access_token");
    ASSERT_FALSE(partnerToken.empty());
    // Here the three equip fields come before the token, v follows it, and the secret closes the
    // text. The equip values have to be the ones partnerUser sends, or the right signature fails
    // too.
    const std::string partnerSigning = "equip=iosequipSoftware=1equipVersion=G28R18X6.8.2access_token="
        + partnerToken + "v=1.0" + partnerSecret;
    // Takes only the signature, so the good and the bad call below are otherwise the same.
    const auto partnerUser = [&](const std::string& sig) {
        return call(ServerConfig::kPartnerBaseURL, "GET", "/api/account.getLoggedInUser",
            {{"equip", "ios"}, {"equipSoftware", "1"}, {"equipVersion", "G28R18X6.8.2"},
                {"access_token", partnerToken}, {"sig", sig}, {"v", "1.0"}});
    };
    EXPECT_EQ(platform::jsonText(partnerUser(QLNEncrypt::QLNmd5(partnerSigning)), "login_name"), "parent02");
    EXPECT_FALSE(partnerUser(QLNEncrypt::QLNmd5(partnerSigning + "x")).contains("id"));
}

TEST_F(StandInServiceTest, WhatTheTeacherSendsTheParentReadsAlsoAfterARestart)
{
    const std::string teacher = signIn("teacher01");
    // Read before anything is sent: the seed already gives parent01 notices, so the test checks a
    // rise by one and not a fixed number.
    const std::string before
        = platform::jsonText(terminal("getnoticenum", {{"v", "1.0"}}, signIn("parent01")), "notice_count");
    ASSERT_EQ(platform::jsonInt(sendNotice(teacher, "明天春游,请带好水壶。"), "result"), 1);
    const std::string parent = signIn("parent01");
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, parent), "notice_count"),
        std::atoll(before.c_str()) + 1);
    EXPECT_FALSE(holds(inbox("3", signIn("parent02")), "明天春游,请带好水壶。"))
        << "only the addressed parent";

    // The running service has to let go of the data folder first, since a second one on the same
    // folder is refused. Parent's token from before the stop is used again afterwards, without a
    // new sign-in.
    stopService();
    startService();
    EXPECT_TRUE(holds(inbox("3", parent), "明天春游,请带好水壶。"))
        << "the message and the token outlive a restart";
}

TEST_F(StandInServiceTest, AChatMessageReachesTheOtherSideAtOnceOrAtItsNextLogin)
{
    ChatUser teacher("13900000001");
    ChatUser parent("13900000011");
    // Both sides must be logged in before the message is sent. Otherwise the parent could receive
    // it as waiting mail at login, and the direct delivery would go untested.
    ASSERT_TRUE(teacher.received("auth-success"));
    ASSERT_TRUE(parent.received("auth-success"));
    teacher.socket->send(Json{{"action", "send"}, {"content", "小明今天表现很好"}, {"usertype", "1"},
        {"msg_type", ""}, {"name", "teacher01"}, {"content_type", "txt"},
        {"to", {{"type", "person"}, {"id", "3001"}, {"name", ""}}}}
                             .dump());
    ASSERT_TRUE(parent.received("message", "小明今天表现很好"));
    // The frame sent above names no sender id. The 2001 has to come from the hub, which knows who
    // logged in on that socket.
    EXPECT_EQ(platform::jsonText(parent.frames.back()["from"], "id"), "2001");

    // Group messages reach members that are offline when they next log in.
    teacher.socket->send(Json{{"action", "send"}, {"content", "二班明天放假"}, {"usertype", "1"},
        {"msg_type", ""}, {"name", "teacher01"}, {"content_type", "txt"},
        {"to", {{"type", "group"}, {"id", "502"}, {"name", ""}}}}
                             .dump());
    // Waits until the group message is stored for 3003, who has no socket yet. A login before that
    // moment could get the message live and prove nothing about offline members.
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3003") == 1; }));
    ChatUser later("13900000013");
    EXPECT_TRUE(later.received("message", "二班明天放假"));
    // A frame is joined to its recipients through frame_id, so the search goes by recipient and
    // text together. The row for 3003 exists by now, so the group has been spread to its members
    // and a zero here is not just early.
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_messages m JOIN chat_frames f ON f.id = m.frame_id "
                    "WHERE m.recipient_id = 3001 AND f.frame LIKE '%二班明天放假%'"),
        0)
        << "parent01 has no child in class 102";
}

TEST_F(StandInServiceTest, ChatSignInTakesEveryUserKeyAndListsTheUsersGroupsWithMembers)
{
    // Two steps: the account behind the key signs in at the terminal, and its session then buys a
    // chat token under the key itself.
    auto chatToken = [](const std::string& key) { return chatSignIn(key, signIn(demoLoginOf(key))); };
    // Turns the reply into a map from "class/group name" to the set of member ids, so the checks
    // do not depend on the order in which groups or members are listed. A reply without a list
    // gives an empty map.
    auto groupsOf = [](const std::string& token) {
        std::map<std::string, std::set<std::string>> groups; // description and name -> member ids
        const Json reply = call(ServerConfig::kIMBaseURL, "POST", "group/checkgrouplist",
            {{"userid", ""}, {"group", ""}, {"type", "0"}, {"token", token}, {"v", "1.0"}});
        for (const auto& group : reply.value("list", Json::array())) {
            auto& members
                = groups[platform::jsonText(group, "desc") + "/" + platform::jsonText(group, "name")];
            for (const auto& member : group.value("memberlist", Json::array()))
                members.insert(platform::jsonText(member, "userid"));
        }
        return groups;
    };
    // A teacher signs in with the user id, a parent with the user's name.
    const auto teacher = groupsOf(chatToken("2001"));
    const auto parent = groupsOf(chatToken("李小明家长"));
    EXPECT_EQ(teacher.size(), 3u);
    // Asserted so that the loop below really looks at two groups; over an empty map it would pass
    // without checking anything.
    ASSERT_EQ(parent.size(), 2u);
    for (const auto& [name, members] : parent) {
        SCOPED_TRACE(name);
        // rfind with position 0 is a test for a prefix: both of this parent's groups belong to
        // class 一(1)班.
        EXPECT_EQ(name.rfind("一年级一(1)班/", 0), 0u);
        EXPECT_TRUE(members.count("3001") && members.count("2001"));
    }
    // at() throws when the group is missing, so a wrong name fails the test and does not pass as
    // an empty group. User 3003 is also the member the group message for class 102 reaches in the
    // test before.
    EXPECT_TRUE(teacher.at("二年级二(2)班/二(2)班家长群").count("3003")) << "one parent in both classes";
    EXPECT_TRUE(chatToken("无此人").empty());
}

TEST_F(StandInServiceTest, SeededChatsArriveOnceWithFullAddressesAndAClassIdReachesItsGroup)
{
    // The meeting list signs a parent in by name; a name nobody has gets no token.
    ChatUser parent("李小明家长");
    ASSERT_FALSE(parent.token.empty());
    // The session is a good one of parent01, so the empty token is due to the name alone.
    EXPECT_EQ(chatSignIn("无此人", signIn("parent01")), "");
    ASSERT_TRUE(parent.received("auth-success"));
    ASSERT_TRUE(parent.received("message", "李小明家长您好,明天的运动会请给孩子带上运动鞋。"));
    std::map<std::string, std::string> byKind;
    // The condition runs again as frames come in and goes through all of them from the start.
    // Storing by content type makes that harmless: the map stops at three kinds, text, picture and
    // audio, however often it is filled.
    ASSERT_TRUE(MainLoopWait::until([&] {
        for (const auto& frame : parent.frames)
            if (platform::jsonText(frame, "type") == "message")
                byKind[platform::jsonText(frame, "content_type")] = platform::jsonText(frame, "content");
        return byKind.size() == 3;
    }));
    EXPECT_EQ(byKind["picture"].rfind("http://127.0.0.1:", 0), 0u) << byKind["picture"];
    EXPECT_NE(byKind["picture"].find("/files/pictures/chat-sports-day.png"), std::string::npos);
    // An audio message puts a number and a comma before the address. The 3 agrees with the three
    // seconds of the seeded voice file, which the next test measures.
    EXPECT_EQ(byKind["audio"].rfind("3,http://127.0.0.1:", 0), 0u) << byKind["audio"];
    // Recorded as received once the phone's TCP has acknowledged them, which the hub learns after.
    EXPECT_TRUE(MainLoopWait::until([&] {
        // Counts what is still marked as undelivered, so the wait ends when the last of the
        // parent's messages has been acknowledged.
        return count("SELECT COUNT(*) FROM chat_messages WHERE recipient_id = 3001 AND delivered = 0") == 0;
    }));

    // Groups carry their class as description.
    const Json groups = call(ServerConfig::kIMBaseURL, "POST", "group/checkgrouplist",
        {{"userid", ""}, {"group", ""}, {"type", "0"}, {"token", parent.token}, {"v", "1.0"}});
    ASSERT_EQ(groups["list"].size(), 2u);
    EXPECT_EQ(platform::jsonText(groups["list"][0], "desc"), "一年级一(1)班");

    // A message to the class id reaches the class's group, under the id it was sent to.
    ChatUser teacher("2001");
    ASSERT_TRUE(teacher.received("auth-success"));
    teacher.socket->send(Json{{"action", "send"}, {"content", "家长会改到周六"}, {"usertype", "1"},
        {"msg_type", ""}, {"name", "teacher01"}, {"content_type", "txt"},
        {"to", {{"type", "group"}, {"id", "101"}, {"name", ""}}}}
                             .dump());
    ASSERT_TRUE(parent.received("message", "家长会改到周六"));
    // The group has an id of its own, yet the frame keeps 101, the class id the teacher wrote to.
    EXPECT_EQ(platform::jsonText(parent.frames.back(), "group_id"), "101");
}

// The seeded voice message is an Ogg Speex file as the client writes one: a
// Speex header at 8 kHz, a comment, then 20 ms packets of three seconds of sound.
TEST_F(StandInServiceTest, TheSeededVoiceMessageIsAnOggSpeexFileOfThreeSeconds)
{
    const std::optional<std::string> file
        = platform::FileSystem::readFile(dataFolder_ + "/files/voice/welcome.spx");
    ASSERT_TRUE(file);
    std::vector<std::string> packets;
    std::string packet;
    std::int64_t granule = -1;
    // Walks the Ogg pages one after another: a header of 27 bytes, a table with one length per
    // segment, then the segments. The position moves on by at least the header, so the loop ends.
    // Packet and granule live outside it, since a packet may run on into the next page and the
    // last page's granule is the one needed.
    for (std::size_t at = 0; at < file->size();) {
        ASSERT_EQ(file->compare(at, 4, "OggS"), 0) << "a page at byte " << at;
        ASSERT_LE(at + 27, file->size());
        // The granule position stands at byte 6 of the page as eight little-endian bytes. Copying
        // it straight into an integer relies on a little-endian machine.
        std::memcpy(&granule, file->data() + at + 6, 8);
        const auto segments = static_cast<unsigned char>((*file)[at + 26]);
        std::size_t body = at + 27 + segments;
        for (std::size_t s = 0; s < segments; ++s) {
            const auto lacing = static_cast<unsigned char>((*file)[at + 27 + s]);
            ASSERT_LE(body + lacing, file->size());
            packet.append(*file, body, lacing);
            body += lacing;
            // A length of 255 means that the packet goes on, a smaller one ends it. A packet of
            // 300 bytes is stored as 255 and 45, one of 510 as 255, 255 and 0. The exchange hands
            // the finished packet over and leaves an empty one for the next.
            if (lacing < 255)
                packets.push_back(std::exchange(packet, {}));
        }
        at = body;
    }
    // The first two packets are the Speex header and the comment. The subtraction below is
    // unsigned, so there must be more than two.
    ASSERT_GT(packets.size(), 2u);
    EXPECT_EQ(packets[0].substr(0, 8), "Speex   ");
    std::int32_t rate = 0;
    ASSERT_GE(packets[0].size(), 40u);
    // The sampling rate is the four bytes from 36 to 39 of the Speex header, hence the check for
    // at least 40 bytes before this.
    std::memcpy(&rate, packets[0].data() + 36, 4);
    EXPECT_EQ(rate, 8000);
    EXPECT_EQ(packets.size() - 2, 150u); // 3 s in 20 ms frames
    // The granule counts samples: 3 seconds at 8,000 a second make 24,000, which is also 150
    // packets of 160 samples.
    EXPECT_EQ(granule, 3 * 8000);
}

TEST_F(StandInServiceTest, MalformedRequestsGetAnErrorReplyAndChangeNothing)
{
    const long long messages = count("SELECT COUNT(*) FROM messages");
    const int terminalPort = service_->port("terminal");
    // Ends after a header line and without the blank line, so that a case can add its own headers
    // and body.
    const std::string post = "POST /rariro/terminal/terminal.do HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    struct Case {
        const char* what;
        int port;
        std::string request;
        int status;
        std::string bodyPart;
    };
    // Lengths match the bodies where a body is sent: 25, 10 and 30 bytes, so those requests are
    // complete and fail for their content. "huge body" announces 99,999,999 bytes and sends none,
    // so its 413 has to come from the header alone. The two paths with ".." aim at files beside
    // the served folder, once written plainly and once percent-escaped, which must be decoded
    // before the check.
    const Case cases[] = {
        {"no envelope", terminalPort,
            post
                + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                  "25\r\n\r\nmessagecontent=hello&a=b1",
            200, "非法请求"},
        {"broken JSON", terminalPort,
            post + "Content-Type: application/json\r\nContent-Length: 10\r\n\r\n{\"commandt", 200,
            "非法请求"},
        {"huge body", terminalPort,
            post + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 99999999\r\n\r\n", 413,
            ""},
        {"not HTTP", terminalPort, "HELLO\r\n\r\n", 400, ""},
        {"a multipart part type without a value", terminalPort,
            post
                + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 30\r\n\r\n"
                  "--b\r\nContent-Type:\r\n\r\nx\r\n--b--",
            400, ""},
        {"path outside the files", service_->port("files"),
            "GET /files/../service.key HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 403, ""},
        {"escaped path outside the files", service_->port("files"),
            "GET /files/%2e%2e/service.sqlite HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 403, ""},
        {"folder only", service_->port("files"),
            "GET /files/pictures HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 403, ""},
    };
    for (const auto& c : cases) {
        const std::string answer = rawExchange(c.port, c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ":\n" << answer;
        EXPECT_NE(bodyOf(answer).find(c.bodyPart), std::string::npos) << c.what;
    }
    // A chat frame that is no JSON is ignored; the socket stays usable.
    ChatUser parent("13900000011");
    ASSERT_TRUE(parent.received("auth-success"));
    parent.socket->send("{not json");
    const std::string file = rawExchange(service_->port("files"),
        "GET /files/pictures/poster-reading.png HTTP/1.1\r\nHost: x\r\n"
        "Connection: close\r\n\r\n");
    EXPECT_EQ(statusOf(file), 200) << "files inside the folder are served";
    // Compared with the count taken before the first case, so a bad request that still stored a
    // message would show here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM messages"), messages);
    EXPECT_FALSE(signIn("parent01").empty()) << "the service still answers";
}

TEST_F(StandInServiceTest, APersonsPictureIsServedOnEveryHostTheClientAsksOneOf)
{
    // The hosts are given as keys of ServerConfig and looked up in the loop, so the requests go to
    // the addresses the client itself would use. The older chat names the person by phone number,
    // the others by user id.
    const struct {
        const char* who;
        int base;
        const char* path;
    } cases[] = {
        {"most screens", ServerConfig::kCommunityBaseURL, "/avatar/3001/big"},
        {"the menu and the chat banner", ServerConfig::kCommunityBaseURL, "/avatar/3001/middle"},
        {"highlight moments", ServerConfig::kCommunityFileBaseURL, "/avatar/3001/big"},
        {"the older chat", ServerConfig::kIMOAuthBaseURL, "/avatar/13900000011/small"},
    };
    for (const auto& c : cases) {
        const std::string answer = getAddress(ServerConfig::entry(c.base) + c.path);
        EXPECT_EQ(statusOf(answer), 200) << c.who;
        // The eight bytes are the PNG signature. They tell a picture from an error page that was
        // sent with status 200.
        EXPECT_EQ(bodyOf(answer).substr(0, 8), "\x89PNG\r\n\x1a\n") << c.who;
    }
    // The older tabs ask the class space's image host, by user id or login name.
    std::string imageHost;
    // The image host is found among the entries the running service gives out, because its address
    // is not one of the ServerConfig keys used above.
    for (const auto& [name, value] : service_->entries())
        if (name == ClassSpaceImages::kEntryName)
            imageHost = value;
    ASSERT_FALSE(imageHost.empty());
    ClassSpaceImages::setBaseAddress(imageHost);
    for (const char* user : {"3001", "parent01"}) {
        const std::string answer = getAddress(ClassSpaceImages::headerOf(user));
        EXPECT_EQ(statusOf(answer), 200) << user;
        EXPECT_EQ(bodyOf(answer).substr(0, 8), "\x89PNG\r\n\x1a\n") << user;
    }
    // The base address is shared by the whole process, so it is put back before the test ends. The
    // last request uses the local copy.
    ClassSpaceImages::setBaseAddress("");
    EXPECT_EQ(statusOf(getAddress(imageHost + "/classSpace/upload/header/mid/a/b_mid.jpg")), 404)
        << "one name, no folders";
}

// One object is started three times, with one thing wrong each time, so a failed start must leave
// it able to try again. The fixture's own service keeps running and is what the first and the
// third attempt run into.
TEST_F(StandInServiceTest, StartFailsClearlyOnAPortInUseOrAnUnusableDataFolder)
{
    service::StandInService second;
    service::ServiceOptions options;
    // A folder of its own, so that the chat port taken from the running service is the only
    // conflict.
    options.dataFolder = dataFolder_ + "-second";
    options.quiet = true;
    options.ports["chat"] = service_->port("chat");
    std::string error;
    EXPECT_FALSE(second.start(options, error));
    EXPECT_NE(error.find("the port is in use"), std::string::npos) << error;

    // The taken port is removed first, or it could be reported in place of the folder. On Linux
    // /proc/version is a file, so no folder can be made below it.
    options.ports.clear();
    options.dataFolder = "/proc/version/data";
    EXPECT_FALSE(second.start(options, error));
    EXPECT_NE(error.find("cannot be read and written"), std::string::npos) << error;

    // Now the folder is a good one but in use by the fixture's service. No port is asked for, so
    // the refusal has to come from the folder.
    options.dataFolder = dataFolder_;
    EXPECT_FALSE(second.start(options, error));
    EXPECT_NE(error.find("another service"), std::string::npos) << error;
}
