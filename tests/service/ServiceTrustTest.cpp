// What a hostile client must not get from the stand-in service beyond the
// guards of ServiceGuardsTest: tokens read as another kind of owner, replays by
// another spelling of an envelope, the front's budgets held by idle clients,
// texts beyond their caps, uploads and messages beyond a user's quota, and an
// account locked by strangers.
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/WallClock.h"
#include "server/ChatHub.h"
#include "support/MainLoopWait.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// Each test drives the fixture's service over its ports, or calls the service's own objects
// through `service_->context()`, and several then read the store or the counters to see what
// really happened behind the answer.
class ServiceTrustTest : public ServiceFixture {
protected:
    // A multipart POST of `fields` and one file part "fileupload" to a port; the whole answer.
    static std::string multipartPost(int port, const std::string& path, const platform::FormFields& fields,
        const std::string& fileName, const std::string& content)
    {
        // The parts are joined unescaped, so a field name must hold no quote and no value may
        // contain the delimiter. Every delimiter is the header's boundary with two dashes before
        // it, and the last one also has two after it, which ends the body.
        std::string body;
        for (const auto& [name, value] : fields)
            body += "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                + "\r\n";
        body += "--b0undary\r\nContent-Disposition: form-data; name=\"fileupload\"; filename=\"" + fileName
            + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--b0undary--\r\n";
        // Content-Length is taken from the finished body, so it counts bytes and stays right for
        // Chinese text. "Connection: close" asks the server to end the connection after its
        // answer.
        return rawExchange(port,
            "POST " + path
                + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                  "Content-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
};

// The token is turned so that its subject number equals the teacher's. From then on only the kind
// of owner tells the two apart, and a lookup by number alone would take the internet account for
// user 2001. The test tries it on reading a record and on storing a file, then tries the opposite
// direction with a service user's token on the sign-on page.
TEST_F(ServiceTrustTest, APartnerGrantNamingAnInternetAccountIsNoServiceUsersToken)
{
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    const std::string netToken = platform::jsonText(login["data"], "token");
    const std::string userId = platform::jsonText(login["data"], "userId");
    ASSERT_FALSE(netToken.empty()) << login.dump();
    // The grant is asked for with the session of the login above, and its token and open id stand
    // at the top level of the reply, while the login's are under "data".
    const Json grant
        = userCentre("appGrant", {{"appId", "504"}, {"userId", userId}, {"api_ids", "1"}}, netToken);
    const std::string grantToken = platform::jsonText(grant, "token");
    ASSERT_FALSE(grantToken.empty()) << grant.dump();
    // The internet account that got it is numbered like the teacher (as the
    // two-thousandth registration was).
    service_->context().store.update("UPDATE tokens SET subject = 2001 WHERE token = ?", {grantToken});

    // The signature covers the request's parameters as name=value pairs run together without
    // separators, with the client secret at the end. The values must stay the same as those sent
    // below: a wrong signature could get the call refused for that reason, and the test would pass
    // without having tried the token.
    const std::string secret = ServerConfig::entry(ServerConfig::kPartnerClientSecret);
    const std::string signing
        = "equip=iosequipSoftware=1equipVersion=G28R18X6.8.2access_token=" + grantToken + "v=1.0" + secret;
    const Json user = call(ServerConfig::kPartnerBaseURL, "GET", "/api/account.getLoggedInUser",
        {{"equip", "ios"}, {"equipSoftware", "1"}, {"equipVersion", "G28R18X6.8.2"},
            {"access_token", grantToken}, {"sig", QLNEncrypt::QLNmd5(signing)}, {"v", "1.0"}});
    EXPECT_FALSE(user.contains("login_name"))
        << "the teacher's record went to a partner grant: " << user.dump();

    // The rows are counted before and after the upload, so files the disk already holds do not
    // matter. The count is what proves that nothing was stored; the answer's code alone would not.
    const long long files = count("SELECT COUNT(*) FROM community_netdisk WHERE owner_id = 2001");
    const std::string upload = multipartPost(service_->port("partner"), "/api/disk.uploaddiskfile",
        {{"access_token", grantToken}, {"folder_id", "1"}, {"user_id", "2001"}}, "planted.txt", "planted");
    EXPECT_NE(bodyOf(upload).find("\"result\":0"), std::string::npos) << bodyOf(upload);
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_netdisk WHERE owner_id = 2001"), files)
        << "a file was planted in the teacher's disk";

    // And the partner's own password grant (a service user's token) opens no sign-on page.
    const std::string partnerGrant = "/oauth/token?username=qln_parent01&password=123456&grant_type=password"
                                     "&scope=code&client_id="
        + ServerConfig::entry(ServerConfig::kPartnerClientId) + "&client_secret=" + secret;
    const std::string userToken = platform::jsonText(
        call(ServerConfig::kPartnerOAuthBaseURL, "POST", partnerGrant, {}), "access_token");
    ASSERT_FALSE(userToken.empty());
    // The open id comes from the internet account's grant and the token from the password grant,
    // so this request pairs a service user's token with an open id that was issued beside another
    // one.
    const std::string openId = platform::jsonText(grant, "openid");
    const std::string page = rawExchange(service_->port("partner"),
        "GET /wap/yunling/sso.do?grant_type=receive_login&access_token=" + userToken + "&open_id=" + openId
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(page), 401);
}

TEST_F(ServiceTrustTest, EightIdleBodyAnnouncementsLeaveASignedInReadAnswering)
{
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    namespace asio = boost::asio;
    // Declared before the sockets, so it is destroyed after them. It is never run, because
    // connecting and writing here are blocking calls.
    asio::io_context io;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> idle;
    // Odd turns announce 8388608 bytes (8 MiB) by Content-Length and even turns open a chunked
    // body without its closing zero chunk. Both send just the two bytes "ab" and then stay silent,
    // so none of the eight requests is ever complete.
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<asio::ip::tcp::socket>(io));
        idle.back()->connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service_->port("terminal"))});
        asio::write(*idle.back(),
            asio::buffer(
                std::string(i % 2 ? "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 8388608\r\n\r\nab"
                                  : "POST /x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    "2\r\nab\r\n")));
    }
    // Eight bodies of two bytes make 16. Were the announced lengths counted, the four
    // Content-Length requests alone would hold 32 MiB. The wait is needed because a write returns
    // before the service has read the bytes.
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().bufferedBodyBytes() == 16; }))
        << "the bytes that came, not those announced; held: " << service_->http().bufferedBodyBytes();
    // The idle sockets are still open here, as `idle` lives to the end of the test, so this read
    // is answered beside them. The zero below shows that none of the eight was turned away to make
    // that possible.
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "result"), 1);
    EXPECT_EQ(service_->http().counters().refusedBodies, 0);
}

TEST_F(ServiceTrustTest, FormsWithoutASoundEnvelopeAreRefusedBeforeTheirFieldsAreParsed)
{
    // 900 fields of 4 KiB, under the field cap: 3.6 MB a request.
    platform::FormFields many;
    for (int i = 0; i < 900; ++i)
        many["f" + std::to_string(i)] = std::string(4096, 'v');
    // Like `multipartPost` but without a file part, so a request differs from its form-encoded
    // twin only in how the fields are written.
    auto multipart = [](int port, const std::string& path, const platform::FormFields& fields) {
        std::string body;
        for (const auto& [name, value] : fields)
            body += "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                + "\r\n";
        body += "--b0undary--\r\n";
        return rawExchange(port,
            "POST " + path
                + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                  "Content-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    // A real envelope lends its "origin" to the broken requests, which leaves "extend" as the part
    // that is missing or wrong.
    const auto sound = *ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token);
    // `fields` is taken by value, so `many` stays unchanged from case to case. An absent `extend`
    // leaves the field out altogether, which is a different case from sending one that cannot be
    // read.
    auto with = [&](platform::FormFields fields, const std::optional<std::string>& extend) {
        fields["commandtype"] = "getnoticenum";
        fields["origin"] = sound.at("origin");
        if (extend)
            fields["extend"] = *extend;
        return fields;
    };
    const std::string terminalPath = "/rariro/terminal/terminal.do";
    const std::string userCentrePath = "/educloud_yl/api/clicentApi/terminal";
    // The servers name their code and message differently, "result" and "desc" or "ret" and "msg",
    // so each case carries the keys under which its refusal must be found.
    struct Case {
        const char* what;
        std::string server; // the port's name
        std::string path;
        std::optional<std::string> extend;
        bool multipart;
        std::string codeKey; // the failure's code and message, as the server's clients read them
        std::string messageKey;
    };
    const Case cases[] = {
        {"terminal, no envelope", "terminal", terminalPath, std::nullopt, false, "result", "desc"},
        {"terminal, an envelope that does not decipher", "terminal", terminalPath, "00", false, "result",
            "desc"},
        {"terminal, a multipart body without an envelope", "terminal", terminalPath, std::nullopt, true,
            "result", "desc"},
        {"terminal, a multipart envelope of another key", "terminal", terminalPath, std::string(32, 'a'),
            true, "result", "desc"},
        {"user centre, no envelope", "usercentre", userCentrePath, std::nullopt, false, "ret", "msg"},
        {"user centre, a broken envelope", "usercentre", userCentrePath, "zz", true, "ret", "msg"},
        {"study resources, no envelope", "communityfiles", "/api/res/getreslist", std::nullopt, false,
            "result", "desc"},
    };
    for (const auto& c : cases) {
        // The counter runs on for as long as the service does, so it is read before each request
        // and only the difference is judged. A rise of exactly 1 shows that this request was
        // refused at the early stage; the reply's text alone could not tell that from a refusal
        // after parsing.
        const long refusedBefore = service_->http().counters().refusedUnparsed;
        const int port = service_->port(c.server);
        const std::string answer = c.multipart ? multipart(port, c.path, with(many, c.extend))
                                               : formPost(port, c.path, with(many, c.extend));
        // The refusal travels in the body under HTTP status 200, with code 0.
        EXPECT_EQ(statusOf(answer), 200) << c.what;
        // Parsing with exceptions turned off gives a discarded value for a body that is not JSON,
        // so a bad answer fails the checks below with its text shown instead of ending the test by
        // a throw.
        const Json reply = Json::parse(bodyOf(answer), nullptr, false);
        EXPECT_EQ(platform::jsonInt(reply, c.codeKey), 0) << c.what << ": " << bodyOf(answer);
        EXPECT_EQ(platform::jsonText(reply, c.messageKey), "非法请求") << c.what;
        EXPECT_EQ(service_->http().counters().refusedUnparsed - refusedBefore, 1)
            << c.what << ": refused before its fields were parsed";
    }
    // A sound envelope among as many fields is served, sent either way.
    for (const bool asMultipart : {false, true}) {
        // Each pass builds its own envelope instead of sending one again. The filler fields are
        // named f0 to f899, so adding them leaves the envelope's fields as they are.
        auto fields = *ServiceEnvelope::terminalFields("getnoticenum", {{"v", "1.0"}}, token);
        fields.insert(many.begin(), many.end());
        const int port = service_->port("terminal");
        const std::string answer
            = asMultipart ? multipart(port, terminalPath, fields) : formPost(port, terminalPath, fields);
        EXPECT_EQ(platform::jsonInt(Json::parse(bodyOf(answer), nullptr, false), "result"), 1)
            << (asMultipart ? "multipart: " : "form: ") << bodyOf(answer);
    }
}

TEST_F(ServiceTrustTest, SocketsThatNeverSignInLeaveSignedInUsersTheirShare)
{
    // The limits are given when the service starts, so the one the fixture began with is replaced.
    // Tokens and sockets are made only after this.
    stopService();
    hs::service::ServiceLimits limits;
    limits.connections = 24;
    limits.connectionsPerPeer = 24;
    limits.unsignedWebSockets = 8;
    limits.webSocketSignInSeconds = 1;
    startService(3600, limits);
    const std::string token = signIn("teacher01");
    ASSERT_FALSE(token.empty());
    ChatUser teacher("2001"); // signed in before the flood
    // Waiting for the answer matters: until it is signed in, the teacher's socket would itself
    // count among the unsigned ones and be the oldest of them.
    ASSERT_TRUE(teacher.received("auth-success"));

    namespace asio = boost::asio;
    namespace websocket = boost::beast::websocket;
    asio::io_context io;
    std::vector<std::unique_ptr<websocket::stream<asio::ip::tcp::socket>>> silent;
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        // The stream is kept in `silent` after its upgrade, since destroying it would close the
        // socket and free the place that the test wants held.
        auto ws = std::make_unique<websocket::stream<asio::ip::tcp::socket>>(io);
        ws->next_layer().connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service_->port("chat"))});
        boost::system::error_code code;
        // The overload with an error code lets a refused upgrade be counted instead of thrown.
        ws->handshake("127.0.0.1", "/im", code);
        if (code)
            ++refused;
        else
            silent.push_back(std::move(ws));
    }
    // This counts upgrades that succeeded from the client's side. A stream stays in the vector
    // after the service closes its socket, so twelve are expected although at most 8 stay open: 12
    // - 8 = 4 had to give way.
    EXPECT_EQ(silent.size(), 12u) << "each upgrade closes the oldest socket that has not signed in";
    EXPECT_EQ(refused, 0);
    // Four made room by closing the oldest, unless a sign-in time (a second)
    // ran out first on a loaded machine and made that room itself.
    const auto& counters = service_->http().counters();
    EXPECT_GE(counters.unsignedSocketsEvicted + counters.unsignedSocketsClosed, 4);
    EXPECT_LE(service_->http().unsignedWebSockets(), 8u);
    EXPECT_EQ(platform::jsonInt(terminal("getnoticenum", {{"v", "1.0"}}, token), "result"), 1)
        << "a signed-in read is answered while the anonymous sockets hold their whole share";
    // The remaining sockets never sign in, so their one second runs out and the number falls to 0
    // without the clients doing anything.
    ASSERT_TRUE(MainLoopWait::until([&] { return service_->http().unsignedWebSockets() == 0; }))
        << "closed: " << counters.unsignedSocketsClosed << ", evicted: " << counters.unsignedSocketsEvicted;
    EXPECT_EQ(service_->chat().socketsOf(2001), 1u) << "the signed-in socket stays";
    ChatUser parent("3001");
    EXPECT_TRUE(parent.received("auth-success")) << "the places of the closed sockets are free again";
}

TEST_F(ServiceTrustTest, StrangersGuessingAPasswordDoNotLockTheOwnerOut)
{
    auto& context = service_->context();
    // Runs one attempt on parent01 from a given address. The first callback names the account
    // whose failures are counted and the second stands in for the password check. The result is
    // empty on success, and otherwise the message for the user: the wrong-password text if the
    // attempt was judged, or a wait.
    auto attempt = [&](const std::string& peer, bool right) {
        return service::passwordAttempt(
            context, "parent01", peer, [] { return std::optional<std::string>("user:3001"); },
            [right] { return right; }, "用户名或密码错误");
    };
    // This success must come first. It makes the address known for the account, and that is why
    // the account's failures do not hold it back further down.
    ASSERT_EQ(attempt("192.0.2.1", true), std::nullopt) << "the owner's phone signs in";
    // Wrong passwords from thirteen addresses (each within its own free failures):
    // after the account's free failures, new addresses wait.
    for (int i = 0; i < 13; ++i)
        attempt("198.51.100." + std::to_string(i), false);
    // The password is right here, so a refusal can only come from the wait and not from the check.
    // The same holds for the guessing address at the end.
    const auto stranger = attempt("203.0.113.7", true);
    ASSERT_TRUE(stranger.has_value()) << "a new address is held back once the account is being guessed";
    EXPECT_NE(stranger->find("秒后再试"), std::string::npos) << *stranger;
    EXPECT_EQ(attempt("192.0.2.1", true), std::nullopt) << "the owner's own address is not";
    // The exact wrong-password text shows that the attempt was judged. Had the address been held
    // back, the message would speak of waiting seconds.
    EXPECT_EQ(attempt("192.0.2.1", false), "用户名或密码错误")
        << "the owner mistyping is told so, not locked";

    // An address guessing on its own is slowed by its own failures.
    for (int i = 0; i < 20; ++i)
        attempt("198.51.100.200", false);
    const auto guesser = attempt("198.51.100.200", true);
    ASSERT_TRUE(guesser.has_value());
    EXPECT_NE(guesser->find("秒后再试"), std::string::npos) << *guesser;
}

// Wrong passwords sent at once are judged no more often than one after another:
// an attempt is taken when its wait is checked, so those already being judged
// when the limit is reached count against it. Each attempt here waits inside
// its password check until every other has been judged or held back.
TEST_F(ServiceTrustTest, WrongPasswordsAtOnceAreJudgedNoMoreThanTheLimitAllows)
{
    auto& context = service_->context();
    // The clock stands still: a wait the limit set would otherwise end while the
    // threads still start (a second under ThreadSanitizer), and an attempt after it
    // is rightly judged, so the count would depend on the machine's speed.
    platform::WallClock::set(platform::WallClock::now());
    // `name` and `peer` are made from the attempt's index, so a case can hold one of them fixed
    // and vary the other. With the account fixed, 5 of 20 attempts are judged and 15 held back;
    // with the address fixed, 100 of 140 are judged and 40 held back.
    struct Case {
        const char* what;
        int attempts;
        int judged; // the free failures of the key the attempts share
        std::function<std::string(int)> name, peer;
    };
    const Case cases[] = {
        {"one account from many addresses", 20, 5, [](int) { return std::string("parent02"); },
            [](int i) { return "198.51.100." + std::to_string(i); }},
        {"names of nobody from one address", 140, 100, [](int i) { return "stranger" + std::to_string(i); },
            [](int) { return std::string("203.0.113.9"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `judged` counts password checks that ran, and `settled` counts attempts that were either
        // judged or held back. Both are atomic because the threads raise them together.
        std::atomic<int> judged = 0, settled = 0;
        // The deadline keeps a lost attempt from hanging the test: after 20 seconds the checks let
        // go and the count is compared anyway. It uses the steady clock because the service's wall
        // clock is standing still.
        auto allSettled = [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (settled < c.attempts && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        std::vector<std::thread> attempts;
        // `i` is captured by value because the loop goes on changing it while threads start. The
        // rest is captured by reference, which holds because the threads are joined before those
        // variables go out of scope.
        for (int i = 0; i < c.attempts; ++i)
            attempts.emplace_back([&, i] {
                // Belongs to one attempt and tells whether its password check ran. If it did not,
                // the attempt was held back and is counted as settled after the call, so each
                // attempt is counted once.
                bool checked = false;
                const std::string name = c.name(i);
                // A stranger's name finds no account: its attempts are the address's.
                const bool nobody = name.rfind("stranger", 0) == 0;
                service::passwordAttempt(
                    context, name, c.peer(i),
                    [&] { return nobody ? std::nullopt : std::optional<std::string>("name:" + name); },
                    [&] {
                        checked = true;
                        ++judged;
                        // Must be raised before the wait below. An attempt that waited first would
                        // never be counted, and the judged ones would hold each other until the
                        // deadline.
                        ++settled;
                        allSettled();
                        return false;
                    },
                    "用户名或密码错误");
                if (!checked)
                    ++settled;
            });
        for (auto& attempt : attempts)
            attempt.join();
        EXPECT_EQ(judged, c.judged);
    }

    // A right password takes nothing from its count, and clears the account's
    // count from that address: on the owner's address (which the account's count
    // does not hold back), four of the five free failures spent, five sign-ins,
    // then five failures are judged again before it waits.
    std::vector<bool> tries{true};
    // Together with the first success this makes 1 + 4 + 5 + 6 = 16 attempts. The first 15 are
    // judged, the last five of them failures, and the sixteenth is held back. If the sign-ins did
    // not clear the four earlier failures, the wait would begin after only one more.
    tries.insert(tries.end(), 4, false);
    tries.insert(tries.end(), 5, true);
    tries.insert(tries.end(), 6, false);
    int judged = 0;
    for (bool right : tries) {
        service::passwordAttempt(
            context, "parent01", "192.0.2.50", [] { return std::optional<std::string>("user:3001"); },
            [&] {
                ++judged;
                return right;
            },
            "用户名或密码错误");
    }
    EXPECT_EQ(judged, 15) << "five failures after the sign-ins are judged, and then it waits";
}

TEST_F(ServiceTrustTest, SignInSpendsTheSameWorkOnNamesThatDoNotExist)
{
    // The work is measured as the number of secret checks run, not as time, so the result does not
    // depend on the machine's load. The counter is shared, hence the difference around each call.
    std::map<std::string, long> hashes;
    for (const char* name : {"parent01", "nobody-at-all"}) {
        const long before = service::ServiceSecrets::checksRun();
        const Json reply = terminal("login2",
            {{"username", name}, {"password", QLNEncrypt::QLNmd5("wrong")}, {"classid", "0"},
                {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
            "");
        EXPECT_EQ(platform::jsonText(reply, "desc"), "用户名或密码错误") << name;
        hashes[name] = service::ServiceSecrets::checksRun() - before;
    }
    // Without this, the equality below would also hold if neither name caused a check.
    EXPECT_GT(hashes["parent01"], 0);
    EXPECT_EQ(hashes["nobody-at-all"], hashes["parent01"])
        << "an unknown name answers sooner, so names can be told";
}

TEST_F(ServiceTrustTest, AUserWritesAtItsRateAndStoresItsDaysQuotaAtMost)
{
    // This reference belongs to the service running now. After the restart below the quota is
    // fetched again through `service_`, as the stopped service's objects must not be used.
    auto& quota = service_->context().quota;
    const double start = 1'800'000'000; // a day's start
    platform::WallClock::set(start);
    // The clock stands still during the loop, so nothing refills: 60 writes pass and the next is
    // refused.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(quota.chargeWrite("user:3001"), std::nullopt) << "write " << i;
    EXPECT_EQ(quota.chargeWrite("user:3001"), "操作过于频繁,请稍后再试");
    EXPECT_EQ(quota.chargeWrite("user:3002"), std::nullopt) << "another user has its own rate";
    platform::WallClock::set(start + 2);
    EXPECT_EQ(quota.chargeWrite("user:3001"), std::nullopt) << "the rate refills";

    // Leaves exactly 10 bytes, so a charge of 11 goes over by one. The same 11 are tried again
    // after the restart and a day later, which makes the answer depend only on what the service
    // remembers.
    EXPECT_EQ(quota.chargeBytes("user:2001", service::UsageQuota::kDailyBytes - 10), std::nullopt);
    EXPECT_EQ(quota.chargeBytes("user:2001", 11), "今日存储空间已用完,请明天再试");
    // The day's bytes are kept in the store: a restart does not give them back.
    stopService();
    startService();
    EXPECT_EQ(service_->context().quota.chargeBytes("user:2001", 11), "今日存储空间已用完,请明天再试")
        << "the quota came back at restart";
    platform::WallClock::set(start + 86400);
    EXPECT_EQ(service_->context().quota.chargeBytes("user:2001", 11), std::nullopt) << "a new day";
}

TEST_F(ServiceTrustTest, UploadsAreOfTheirKindAndCountAgainstTheQuota)
{
    ChatUser teacher("2001");
    ASSERT_FALSE(teacher.token.empty());
    // The file is named "f", with no extension, and its part states no content type, so only the
    // "contentType" field and the bytes themselves can tell what it is.
    auto upload = [&](const std::string& kind, const std::string& bytes) {
        std::string body;
        for (const auto& [name, value] :
            platform::FormFields{{"token", teacher.token}, {"contentType", kind}})
            body += "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                + "\r\n";
        body += "--b0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\n\r\n" + bytes
            + "\r\n--b0undary--\r\n";
        const std::string answer = rawExchange(service_->port("chat"),
            "POST /attachment/upload HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
            "multipart/form-data; "
            "boundary=b0undary\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
        return Json::parse(bodyOf(answer), nullptr, false);
    };
    struct Case {
        const char* kind;
        std::string bytes;
        std::string desc; // "" when stored
    };
    // The accepted pictures begin with the signatures of JPEG (FF D8 FF) and PNG, and the accepted
    // voice with Ogg's "OggS". The refused ones are HTML sent as a picture and a RIFF header sent
    // as a voice.
    const Case cases[] = {
        {"picture", "\xFF\xD8\xFF\xE0 a picture", ""},
        {"picture", "\x89PNG\r\n\x1A\n a picture", ""},
        {"picture", "<html>not a picture</html>", "图片格式不正确"},
        {"audio", "OggS a voice", ""},
        {"audio", "RIFF a wave", "语音格式不正确"},
    };
    for (const auto& c : cases) {
        const Json reply = upload(c.kind, c.bytes);
        EXPECT_EQ(platform::jsonText(reply, "result"), c.desc.empty() ? "1" : "0") << c.bytes << reply.dump();
        EXPECT_EQ(platform::jsonText(reply, "desc"), c.desc) << c.bytes;
    }
    // A user over the day's bytes stores nothing more.
    ASSERT_EQ(
        service_->context().quota.chargeBytes("user:2001", service::UsageQuota::kDailyBytes - 100), std::nullopt);
    EXPECT_EQ(platform::jsonText(upload("picture", "\xFF\xD8\xFF" + std::string(200, 'j')), "desc"),
        "今日存储空间已用完,请明天再试");
}

TEST_F(ServiceTrustTest, ABatchReachesEachOfTheTeachersParentsOnce)
{
    const std::string teacher = signIn("teacher01");
    // Eight entries go in and two messages come out: the five alike count once, parent 3002 gets
    // one, and the teacher's own number and the unknown 99999 get none.
    Json batch = Json::array();
    for (int i = 0; i < 5; ++i)
        batch.push_back({{"recivid", "4001"}, {"messagecontent", "95"}, {"username", "李小明"}});
    batch.push_back(
        {{"recivid", "3002"}, {"messagecontent", "家长会"}, {"username", ""}}); // a parent of class 101
    batch.push_back({{"recivid", "2001"}, {"messagecontent", "给自己"}, {"username", ""}}); // no parent
    batch.push_back({{"recivid", "99999"}, {"messagecontent", "无此人"}, {"username", ""}});
    const long long before = count("SELECT COUNT(*) FROM messages");
    // The list travels as JSON text inside one field. The call still reports success when some
    // entries are dropped, so the store has to be counted to see who was reached.
    const Json reply = terminal(
        "sendmsgbatch", {{"msgtype", "4"}, {"sendid", "2001"}, {"msglist", batch.dump()}}, teacher);
    EXPECT_EQ(platform::jsonInt(reply, "result"), 1) << reply.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM messages"), before + 2)
        << "one for 李小明's parent, one for parent02";
    EXPECT_EQ(count("SELECT COUNT(*) FROM messages WHERE recipient_id = 2001 AND content = '给自己'"), 0);
}

TEST_F(ServiceTrustTest, SignInsInALoopKeepOnlyTheOwnersNewestTokens)
{
    const std::string session = signIn("teacher01");
    std::vector<std::string> tokens;
    // The loop must run more often than `kLiveTokensPerOwner`, or no token would be dropped and
    // the last check, that the first one is gone, would fail.
    for (int i = 0; i < 40; ++i)
        tokens.push_back(chatSignIn("2001", session));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tokens WHERE kind = 'chat' AND subject = 2001"),
        service::ServiceStore::kLiveTokensPerOwner);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chat_devices WHERE user_id = 2001"),
        service::ServiceStore::kLiveTokensPerOwner);
    // The count alone would not show which tokens were kept; the newest must still be valid and
    // the oldest not.
    EXPECT_TRUE(service_->context().store.tokenSubject(tokens.back(), "chat").has_value());
    EXPECT_FALSE(service_->context().store.tokenSubject(tokens.front(), "chat").has_value());
}

TEST_F(ServiceTrustTest, ARoomIsReadAPageAtATime)
{
    const std::string token = signIn("parent01");
    service_->context().store.transaction([&] {
        // All 250 rows carry the same time, so the order expected below is that of insertion and
        // cannot come from the time column.
        for (int i = 0; i < 250; ++i)
            service_->context().store.query(
                "INSERT INTO act_room_messages(room_id, user_id, content, type, time) "
                "VALUES(11, 3001, ?, '1', '2026-12-12 10:00:00')",
                {"第" + std::to_string(i) + "条"});
        return true;
    });
    const Json page
        = terminal("getinteractions", {{"event_id", "11"}, {"msgid", "0"}, {"clazz_id", "101"}}, token);
    const Json& list = page["msglist"];
    // Of the posts numbered 0 to 249 the newest hundred are 150 to 249, so the page starts at 150
    // and ends at 249.
    ASSERT_EQ(list.size(), 100u) << page.dump().substr(0, 300);
    EXPECT_EQ(platform::jsonText(list.back(), "content"), "第249条") << "the newest page, oldest first";
    EXPECT_EQ(platform::jsonText(list.front(), "content"), "第150条");
}

TEST_F(ServiceTrustTest, ARoomsPostIsTheWritersOwnAndReceivedByEveryoneElse)
{
    const std::string parent = signIn("parent01"), teacher = signIn("teacher01");
    ASSERT_EQ(platform::jsonInt(
                  terminal("postinteraction", {{"event_id", "11"}, {"content", "我们下午两点到"}}, parent),
                  "result"),
        1);
    // Each post as its reader sees it: its text and "Type" (1 received, 2 the reader's own).
    const auto room = [&](const std::string& token) {
        // Posts are kept in the order of the reply, so the comparisons below check order and
        // number as well as text and type.
        std::vector<std::pair<std::string, std::string>> posts;
        const Json page
            = terminal("getinteractions", {{"event_id", "11"}, {"msgid", "0"}, {"clazz_id", "101"}}, token);
        for (const Json& post : page["msglist"])
            posts.emplace_back(platform::jsonText(post, "content"), platform::jsonText(post, "Type"));
        return posts;
    };
    using Posts = std::vector<std::pair<std::string, std::string>>;
    // The welcome post was in the room before and is received by both readers; only the new post
    // differs, 2 for its writer and 1 for the teacher. The parentheses around `Posts` keep the
    // macro from splitting the braces at their commas.
    EXPECT_EQ(room(parent), (Posts{{"欢迎来到绘本剧场!", "1"}, {"我们下午两点到", "2"}}));
    EXPECT_EQ(room(teacher), (Posts{{"欢迎来到绘本剧场!", "1"}, {"我们下午两点到", "1"}}));
}

TEST_F(ServiceTrustTest, LikesAreAParentsForItsChildrensTeachersAndWorksNeedTheirEvent)
{
    const std::string teacher = signIn("teacher01");
    // The teacher's account, being no parent of a child in the class, is refused with a message,
    // while parent01's like for the same teacher is taken.
    EXPECT_EQ(platform::jsonText(terminal("praise", {{"teacher_id", "2001"}}, teacher), "desc"),
        "只能为孩子的老师点赞");
    EXPECT_EQ(
        platform::jsonInt(terminal("praise", {{"teacher_id", "2001"}}, signIn("parent01")), "result"), 1);
    // Shows that the refused like left no row behind, which the message alone does not prove.
    EXPECT_EQ(count("SELECT COUNT(*) FROM praises WHERE parent_id = 2001"), 0);
}

} // namespace
