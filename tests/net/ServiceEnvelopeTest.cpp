/*
 * Checks the envelope that the service client puts around commands: the command type, the origin
 * and an enciphered extend field holding token, time and number. Commands go through the real
 * client to fake servers, which decipher the envelope, list its problems and answer with a
 * scripted reply. A test therefore sets up the fake first, posts through runRequest, which waits
 * on the main loop, and then reads the last command back. Form posts, multipart uploads and user
 * centre commands are covered, as are refused envelopes and what the log may show.
 */
#include "NetTestSupport.h"

#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLEncoding.h"
#include "support/FakeCommandServer.h"

#include <gtest/gtest.h>

using namespace hs;

using platform::Json;
using platform::NetError;
using testsupport::FakeServiceTerminal;
using testsupport::FakeUserCenter;
using testsupport::LoopbackReply;

namespace {

// The origin that the fakes accept; an envelope with another one is reported as a problem.
const std::string kOrigin = "G28R18X6.8.2";

// Posts one form command and returns once a block has run or the wait has timed out. The lambda
// may capture by reference because runRequest calls it before returning. An empty token and an
// absent one are different inputs, hence the optional.
std::shared_ptr<RequestOutcome> terminalCommand(ServiceHttpClient& client, const std::string& type,
    platform::FormFields fields, const std::optional<std::string>& token)
{
    return runRequest([&](auto success, auto failure) {
        client.postTerminalCommand(type, fields, token, success, failure);
    });
}

} // namespace

// Compares the raw body and not just the decoded fields, so field order and escaping are pinned as
// well.
TEST(ServiceEnvelopeTest, TerminalCommandArrivesAtTerminalDoWithTheExactBody)
{
    FakeServiceTerminal terminal;
    terminal.on("getnoticenum", Json{{"result", "1"}, {"count", "3"}});
    terminal.expectToken("tok-1");
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "application/json");
    auto outcome = terminalCommand(
        client, "getnoticenum", {{"classId", "12"}, {"note", "a&b=c d+家"}, {"Zeta", "z"}}, "tok-1");
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(outcome->value, (Json{{"result", "1"}, {"count", "3"}}));

    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.extendToken, "tok-1");
    EXPECT_EQ(command.request.target, "/rariro/terminal/terminal.do");
    // Fields are sorted by byte value, which puts "Zeta" before "classId" since capitals come
    // first. In the note, & becomes %26, = becomes %3D, the blank %20 and not a plus, and the real
    // plus %2B, so the server cannot mistake text for separators. The Chinese character is escaped
    // as its three UTF-8 bytes.
    EXPECT_EQ(command.request.body,
        "Zeta=z&classId=12&commandtype=getnoticenum&extend=" + command.extend
            + "&note=a%26b%3Dc%20d%2B%E5%AE%B6&origin=" + kOrigin);
    EXPECT_EQ(command.request.header("Accept"), "application/json");
    EXPECT_EQ(command.request.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // Lower-case hexadecimal of whole blocks: "tok-1," + 14 + "," + 1 to 6 digits pads to
    // 24 or 32 bytes, depending on the random number's digits.
    const std::string plain = "tok-1," + command.extendTime + "," + command.extendNumber;
    // Two digits stand for one byte. With the number 5 the plain text has 6 + 14 + 1 + 1 = 22
    // bytes, is padded to 24 and gives 48 digits.
    EXPECT_EQ(command.extend.size(), 2 * QLNEncrypt::padToBlock(plain).size());
    EXPECT_EQ(command.extend.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Before login there is no session, so the caller passes an empty token. It must be enciphered as
// empty and not as "(null)", the text used for an absent token.
TEST(ServiceEnvelopeTest, EachClientSendsItsAcceptAndPreSessionCommandsAnEmptyToken)
{
    FakeServiceTerminal terminal;
    terminal.on("login", Json{{"result", "1"}});
    // The Accept value belongs to the client object, so a new client is made for each one while
    // the same fake goes on serving.
    for (const std::string accept : {"text/plain", "application/json"}) {
        ServiceHttpClient client(ServerConfig::kTerminalBaseURL, accept);
        auto outcome = terminalCommand(
            client, "login", {{"username", "13900000000"}, {"password", QLNEncrypt::QLNmd5("pw")}}, "");
        ASSERT_EQ(outcome->successes, 1);
        const auto command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, "");
        EXPECT_EQ(command.request.header("Accept"), accept);
        EXPECT_FALSE(command.hasField("token"));
    }
}

// The flag after the token decides whether a readable token field is added. The token inside
// extend does not depend on it.
TEST(ServiceEnvelopeTest, UserCentreCommandCarriesThePlainTokenBesideExtend)
{
    FakeUserCenter centre;
    centre.on("getUserInfo", Json{{"ret", 1}, {"msg", "ok"}, {"data", {{"nick", "n"}}}});
    centre.on("sendCode", Json{{"ret", 1}});
    ServiceHttpClient client(ServerConfig::kUserCenterBaseURL, "text/plain");

    auto withToken = runRequest([&](auto success, auto failure) {
        client.postUserCenterCommand("getUserInfo", {{"uid", "9"}}, "net-token", true, success, failure);
    });
    ASSERT_EQ(withToken->successes, 1);
    EXPECT_EQ(withToken->value["data"]["nick"], "n");
    auto command = centre.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.request.target, "/educloud_yl/api/clicentApi/terminal/");
    EXPECT_EQ(command.field("token"), "net-token");
    EXPECT_EQ(command.extendToken, "net-token");
    EXPECT_EQ(command.field("uid"), "9");

    // With the flag false the token field has to be missing altogether; sending it empty would be
    // a different form.
    auto preSession = runRequest([&](auto success, auto failure) {
        client.postUserCenterCommand("sendCode", {{"phone", "139"}}, "", false, success, failure);
    });
    ASSERT_EQ(preSession->successes, 1);
    command = centre.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_FALSE(command.hasField("token"));
    EXPECT_EQ(command.extendToken, "");
}

// Tests the fakes themselves: if they accepted a bad envelope, the envelopeOk() checks in the
// other tests would prove nothing.
TEST(ServiceEnvelopeTest, FakeServersRefuseUnsoundEnvelopes)
{
    FakeServiceTerminal terminal;
    terminal.on("getnoticenum", Json{{"result", "1"}});
    terminal.expectToken("right");
    // A plain HTTP client is used because the service client would add a correct envelope of its
    // own.
    platform::HttpClient raw(terminal.baseURL());
    raw.setDefaultHeader("Accept", "application/json");
    // Fields to post and a part of the problem text they must cause. Cases build on each other:
    // once extend deciphers, origin, token, time and number are looked at in turn. The last case
    // has a bad time as well as the number "05", so the text is searched for and not compared
    // whole.
    struct Case {
        platform::FormFields fields;
        std::string problem;
    } cases[] = {
        {{{"commandtype", "getnoticenum"}, {"origin", kOrigin}}, "no extend"},
        {{{"commandtype", "getnoticenum"}, {"origin", kOrigin}, {"extend", "00ff"}},
            "extend does not decipher"},
        {{{"commandtype", "getnoticenum"}, {"origin", "other"},
             {"extend", *ServiceEnvelope::extendFor("right")}},
            "origin is \"other\""},
        {{{"commandtype", "getnoticenum"}, {"origin", kOrigin},
             {"extend", *ServiceEnvelope::extendFor("wrong")}},
            "extend token is \"wrong\", expected \"right\""},
        {{{"commandtype", "getnoticenum"}, {"origin", kOrigin},
             {"extend", *QLNEncrypt::encodeDES("right,20000101000000,5")}},
            "extend time \"20000101000000\" is not the local time now"},
        {{{"commandtype", "getnoticenum"}, {"origin", kOrigin},
             {"extend", *QLNEncrypt::encodeDES("right,nottime,05")}},
            "extend number \"05\" is out of range"},
    };
    for (const auto& c : cases) {
        auto outcome = runRequest(
            [&](auto success, auto failure) { raw.postPath("terminal.do", c.fields, success, failure); });
        const auto command = terminal.lastCommand();
        ASSERT_FALSE(command.envelopeOk()) << c.problem;
        EXPECT_NE(command.describeProblems().find(c.problem), std::string::npos)
            << command.describeProblems();
        // The scripted reply says "1", so a result that reads as 0 shows that the script was not
        // used. The plain client hands over undecoded data, which has to be parsed first.
        EXPECT_EQ(platform::jsonInt(ServiceHttpClient::jsonFromData(outcome->value), "result"), 0);
    }
}

// In an upload the body holds just the parts, so the command's fields and envelope travel in the
// query string.
TEST(ServiceEnvelopeTest, MultipartUploadArrivesByteForByteWithTheEnvelopeInTheQuery)
{
    FakeServiceTerminal terminal;
    terminal.expectToken("tok");
    LoopbackReply reply = LoopbackReply::text("{\"result\":\"1\",\"desc\":\"上传成功\"}", "text/html");
    // The reply is compressed and labelled text/html, yet it must still come out as readable JSON:
    // uploads hand over the data and leave the parsing to jsonFromData.
    reply.gzip = true;
    terminal.on("uploadVoiceHomework", [reply](const auto&) { return reply; });
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "application/json");
    // The length is given because the fifth byte is zero and would end a plain C string. The 13
    // bytes also hold line breaks around "--", which resemble the start of a boundary, and 0xff,
    // which is not valid UTF-8; none of them may be changed or end the part early.
    const std::string voice("OggS\x00\x02\r\n--\r\n\xff", 13);
    std::vector<platform::MultipartFormData::Part> parts{
        {{{"Content-Disposition", "form-data; name=\"voice\"; filename=\"a.spx\""},
             {"Content-Type", "audio/speex"}},
            voice},
        {{{"Content-Disposition", "form-data; name=\"photo\"; filename=\"b.jpg\""},
             {"Content-Type", "image/jpeg"}},
            "JPEG"},
    };
    // Typed text with query separators must stay inside its own value.
    const std::string title = "作业 a&commandtype=evil&extend=00=+#x%";
    auto outcome = runRequest([&](auto success, auto failure) {
        client.postMultipartCommand(
            "uploadVoiceHomework", {{"title", title}, {"classId", "3"}}, "tok", parts, success, failure);
    });
    ASSERT_EQ(outcome->successes, 1) << outcome->error.message;
    EXPECT_EQ(ServiceHttpClient::jsonFromData(outcome->value), (Json{{"result", "1"}, {"desc", "上传成功"}}));

    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.commandtype, "uploadVoiceHomework");
    // If the title were not escaped, its "&commandtype=" would add a second command type and its
    // "#" would cut off the query.
    EXPECT_EQ(command.field("title"), title);
    // The query keeps the order command type, caller's fields, origin, extend. Unlike a form body
    // it is not sorted.
    EXPECT_EQ(command.request.query,
        (platform::QueryItems{{"commandtype", "uploadVoiceHomework"}, {"title", title}, {"classId", "3"},
            {"origin", kOrigin}, {"extend", command.extend}}));
    EXPECT_EQ(command.request.path, "/rariro/terminal/terminal.do");
    EXPECT_EQ(command.request.header("Content-Type"), "multipart/form-data; boundary=6vf0p5l412q");
    // Each delimiter after the first begins with the line break that ends the part before it, and
    // the closing one has two more dashes. A line break too many or too few would change the
    // received file.
    EXPECT_EQ(command.request.body,
        "--6vf0p5l412q\r\n"
        "Content-Disposition: form-data; name=\"voice\"; filename=\"a.spx\"\r\n"
        "Content-Type: audio/speex\r\n\r\n"
            + voice
            + "\r\n--6vf0p5l412q\r\n"
              "Content-Disposition: form-data; name=\"photo\"; filename=\"b.jpg\"\r\n"
              "Content-Type: image/jpeg\r\n\r\n"
              "JPEG"
              "\r\n--6vf0p5l412q--\r\n");
    ASSERT_EQ(command.request.parts.size(), 2u);
    EXPECT_EQ(command.request.parts[0].content, voice);
}

// A token of 1100 characters is more than the cipher step accepts. The failure block must still be
// called, on the main thread, so that a caller is not left waiting, and nothing may reach the
// server.
TEST(ServiceEnvelopeTest, ACommandThatCannotBeEncipheredIsNotSent)
{
    FakeServiceTerminal terminal;
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "application/json");
    auto outcome = terminalCommand(client, "getnoticenum", {}, std::string(1100, 't'));
    EXPECT_EQ(outcome->successes, 0);
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(terminal.commandCount(), 0u);
}

// Puts recognisable words into requests and replies of three kinds, form, user centre and upload,
// and then searches the captured log for them.
TEST(ServiceEnvelopeTest, LogsShowNoSecrets)
{
    FakeServiceTerminal terminal;
    FakeUserCenter centre;
    terminal.on("login", Json{{"result", "1"}, {"token", "REPLY-TOKEN-1"}, {"password", "REPLY-PASS"}});
    terminal.on("upload", Json{{"result", "1"}});
    centre.on("bind", Json{{"ret", 1}, {"data", {{"access_token", "REPLY-TOKEN-2"}}}});
    std::string log;
    // The log writes into this local string from here on, so the capture has to end before the
    // string goes out of scope.
    platform::Log::setCapture(&log);
    ServiceHttpClient service(ServerConfig::kTerminalBaseURL, "text/plain");
    ServiceHttpClient user(ServerConfig::kUserCenterBaseURL, "text/plain");
    terminalCommand(service, "login",
        {{"password", "PLAIN-PASS"}, {"pwd", "PLAIN-PWD"}, {"key", "PLAIN-KEY"}, {"content", "明天请假"}},
        "SESSION-TOKEN");
    runRequest([&](auto success, auto failure) {
        user.postUserCenterCommand("bind", {{"sig", "SIGNATURE"}}, "NET-TOKEN", true, success, failure);
    });
    runRequest([&](auto success, auto failure) {
        service.postMultipartCommand("upload", {{"token", "QUERY-TOKEN"}, {"receivernames", "李小明,张小红"}},
            "UPLOAD-TOKEN", {}, success, failure);
    });
    // Ended before the first ASSERT, since a failing ASSERT leaves the test at once and the log
    // would keep a pointer to a dead string.
    platform::Log::setCapture(nullptr);

    // These counts, and the two searches for text that must appear, show that the commands were
    // sent and logged. With an empty log the searches for secrets would pass without meaning
    // anything.
    ASSERT_EQ(terminal.commandCount(), 2u);
    ASSERT_EQ(centre.commandCount(), 1u);
    EXPECT_NE(log.find("terminal.do"), std::string::npos);
    EXPECT_NE(log.find("receivernames"), std::string::npos) << "a query's names stay:\n" << log;
    // Bodies and queries carry people's words and names, in plain or escaped form.
    for (const std::string& text :
        {std::string("明天请假"), std::string("李小明"), platform::URLEncoding::escapeComponent("李小明"),
            platform::URLEncoding::escapeComponent("明天请假")})
        EXPECT_EQ(log.find(text), std::string::npos) << text << " in\n" << log;
    std::vector<std::string> secrets{"REPLY-TOKEN-1", "REPLY-PASS", "REPLY-TOKEN-2", "PLAIN-PASS",
        "PLAIN-PWD", "PLAIN-KEY", "SESSION-TOKEN", "SIGNATURE", "NET-TOKEN", "QUERY-TOKEN"};
    // The enciphered tokens differ from run to run, so they are taken from the commands that the
    // fakes received.
    for (const auto& command : terminal.commands())
        secrets.push_back(command.extend);
    secrets.push_back(centre.lastCommand().extend);
    for (const auto& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

// Here the caller passes no token: the client reads the stored one when it posts.
TEST(ServiceEnvelopeTest, ServiceCommandsCarryTheStoredServiceToken)
{
    FakeServiceTerminal terminal;
    terminal.on("receive_box", Json{{"result", "1"}});
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "application/json");
    // The same client serves both rounds, so a token remembered from the first would show up in
    // the second. The round without a token comes last and leaves nothing stored for later tests.
    for (const std::optional<std::string>& stored :
        {std::optional<std::string>("stored-token"), std::optional<std::string>()}) {
        LoginerUtil::setSecret("accessToken", stored);
        auto outcome = runRequest([&](auto success, auto failure) {
            client.postServiceCommand("receive_box",
                {{"query_type", "3"}, {"month", "202612"}, {"msgid", "0"}, {"page_size", "20"}}, success,
                failure);
        });
        ASSERT_EQ(outcome->successes, 1);
        const auto command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, stored.value_or("(null)"));
    }
}
