/*
 * Runs the service inside the test process on a data folder of the case's own and points the
 * server table at the addresses it reports, so the start has to come before any call that reads
 * the table. Requests then go one of two ways: through the program's own clients, where a wait on
 * the main loop turns callbacks into a returned reply, or as hand-written HTTP bytes over a
 * blocking socket, where the case chooses the source address. The chat helpers build on both
 * sign-ins: a terminal session token buys a chat token, which logs the web socket in.
 */
#include "ServiceFixture.h"

#include "core/CommunitySigning.h"
#include "core/DatabaseQueue.h"
#include "core/LoginerUtil.h"

#include "core/QLNEncrypt.h"
#include "core/SDBManager.h"
#include "core/ServiceEnvelope.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/WallClock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebSocket.h"
#include "support/MainLoopWait.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <filesystem>

using namespace hs;
using platform::Json;

void ServiceFixture::SetUp()
{
    dataFolder_ = platform::AppPaths::makeTemporaryHome() + "/service-data";
    startService();
}

void ServiceFixture::TearDown()
{
    hs::LoginerUtil::setSecret("accessToken", std::nullopt);
    // What the program's own clients kept (a changed password goes to the local
    // store) is written out and the store closed, as a screen case's end does:
    // the next case has a home of its own.
    hs::DatabaseQueue::shared().drain();
    hs::SDBManager::defaultDBManager().close();
    // The service stops before its data folder is removed below, so nothing is still writing
    // there.
    stopService();
    ServerConfig::reset();
    platform::WallClock::clear();
    // With an error code given, remove_all reports a failure instead of throwing, so a leftover
    // folder does not fail the case.
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

// An empty token ends this method before anything is stored. The assertion returns from here only:
// the calling test goes on unless it checks for a fatal failure itself.
void ServiceFixture::signInAs(const std::string& loginName)
{
    const std::string token = signIn(loginName);
    ASSERT_FALSE(token.empty()) << loginName;
    hs::LoginerUtil::setSecret("accessToken", token);
}

void ServiceFixture::startService(double tokenLifetime, const service::ServiceLimits& limits)
{
    service::ServiceOptions options;
    options.tokenLifetime = tokenLifetime;
    options.limits = limits;
    startServiceWith(options);
}

// Whatever folder and quiet setting the caller passes are overwritten. Since the folder is the
// fixture's, stopping and starting again within one case comes up on the same data.
void ServiceFixture::startServiceWith(service::ServiceOptions options)
{
    service_ = std::make_unique<service::StandInService>();
    options.dataFolder = dataFolder_;
    options.quiet = true;
    std::string error;
    // A failed start returns here, before the server table is touched.
    ASSERT_TRUE(service_->start(options, error)) << error;
    for (const auto& [name, value] : service_->entries())
        ServerConfig::setEntry(ServerConfig::indexOf(name), value);
}

// May be called twice, or by a case before TearDown does. Afterwards service_ is null, so count
// and postTerminalFrom, which dereference it, need a new start first.
void ServiceFixture::stopService()
{
    if (service_)
        service_->stop();
    service_.reset();
}

namespace {

// A reply always comes: the transfer's own time limit (60 s) or the service's
// end (a refused or cut connection) fails it sooner, however busy the machine.
// The wait is for that reply; its bound is only a far backstop.
constexpr double kReplyBackstopSeconds = 600;

// Hands `start` a success and a failure callback and blocks until one of them has run. A failed
// transfer comes back as {"transport": "failed"}, which has no "result" field to be taken for an
// answer; when the backstop passes, the expectation fails and the reply is a null value.
Json run(const std::function<void(ServiceHttpClient::Success, ServiceHttpClient::Failure)>& start)
{
    // Shared with the callbacks, which hold it by copy: one that comes after the backstop still
    // writes to living memory.
    auto reply = std::make_shared<Json>();
    MainLoopWait wait(kReplyBackstopSeconds);
    auto done = wait.signal();
    start(
        [reply, done](const auto&, const Json& value) {
            *reply = value;
            done();
        },
        [reply, done](const auto&, const auto&) {
            *reply = Json{{"transport", "failed"}};
            done();
        });
    EXPECT_TRUE(wait.wait());
    return *reply;
}

} // namespace

// A plain HTTP call (GET or POST of form fields) on an entry of the server table.
Json call(
    int baseEntry, const std::string& method, const std::string& path, const platform::FormFields& fields)
{
    // The base address is read from the table at each call, so a service started again on other
    // ports is found.
    platform::HttpClient client(ServerConfig::entry(baseEntry));
    auto reply = std::make_shared<Json>();
    MainLoopWait wait(kReplyBackstopSeconds);
    auto done = wait.signal();
    auto request = client.requestWithMethod(method, path, fields);
    // A body delivered as binary is parsed here as JSON, without exceptions: malformed text gives
    // a discarded value rather than a throw inside the callback.
    auto operation = client.HTTPRequestOperationWithRequest(
        request,
        [reply, done](const auto&, const Json& value) {
            *reply = value.is_binary() ? Json::parse(
                         std::string(value.get_binary().begin(), value.get_binary().end()), nullptr, false)
                                       : value;
            done();
        },
        [reply, done](const auto&, const auto&) {
            *reply = Json{{"transport", "failed"}};
            done();
        });
    client.enqueueHTTPRequestOperation(operation);
    EXPECT_TRUE(wait.wait());
    return *reply;
}

// The grant's fields travel twice, in the query of the address and as the form fields of the POST.
std::string communityToken(const std::string& user, const std::string& password)
{
    const platform::FormFields grant{{"username", user}, {"password", password},
        {"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)},
        {"client_id", ServerConfig::entry(ServerConfig::kCommunityClientId)}, {"grant_type", "password"},
        {"user_type", "3"}};
    return platform::jsonText(call(ServerConfig::kCommunityFileBaseURL, "POST",
                                  "/oauth/token?&" + platform::URLEncoding::formBody(grant), grant),
        "access_token");
}

// `session` is the access token of a terminal sign-in; the token returned is the chat's own, the
// one ChatUser logs in with.
std::string chatSignIn(const std::string& key, const std::string& session)
{
    return platform::jsonText(call(ServerConfig::kIMBaseURL, "POST", "api/login",
                                  {{"userid", key}, {"token", session}, {"v", "1.0"}, {"apnstoken", ""}}),
        "token");
}

// Several keys lead to one login: "3002" and "13900000012" both give "parent02". A key not in the
// table comes back unchanged, so a login name can be passed as it is.
std::string demoLoginOf(const std::string& key)
{
    static const std::map<std::string, std::string> kLogins
        = {{"2001", "teacher01"}, {"13900000001", "teacher01"}, {"3001", "parent01"},
            {"13900000011", "parent01"}, {"李小明家长", "parent01"}, {"3002", "parent02"},
            {"13900000012", "parent02"}, {"3003", "parent03"}, {"13900000013", "parent03"}};
    auto found = kLogins.find(key);
    return found == kLogins.end() ? key : found->second;
}

// A chat user on the web socket: signs in over HTTP, logs in on the socket, records frames.
ChatUser::ChatUser(const std::string& id, const std::string& givenToken)
{
    // Without a given token, "3002" becomes "parent02", whose terminal session is then exchanged
    // for a chat token.
    token = !givenToken.empty() ? givenToken : chatSignIn(id, ServiceFixture::signIn(demoLoginOf(id)));
    socket = std::make_unique<platform::WebSocket>(ServerConfig::entry(ServerConfig::kIMWebSocketURL));
    // The callbacks capture `this`, so the object must stay where it was built while the socket
    // lives. They are set before open() so that no event finds them missing.
    socket->onOpen = [this] {
        socket->send(Json{{"action", "login"}, {"token", token}, {"from", "iOS"}}.dump());
    };
    // Text that is not JSON is kept too, as a discarded value, so it still takes a place in
    // `frames`.
    socket->onMessage
        = [this](const std::string& text) { frames.push_back(Json::parse(text, nullptr, false)); };
    // An orderly close and a failure set the same flag; a case cannot tell them apart by it.
    socket->onClose = [this](int, const std::string&) { closed = true; };
    socket->onFailure = [this](const auto&) { closed = true; };
    socket->open();
}

ChatUser::~ChatUser() = default;

// An empty `content` matches frames of the type whatever their content.
size_t ChatUser::count(const std::string& type, const std::string& content) const
{
    size_t n = 0;
    for (const auto& frame : frames)
        n += platform::jsonText(frame, "type") == type
            && (content.empty() || platform::jsonText(frame, "content") == content);
    return n;
}

void ChatUser::say(const std::string& toType, const std::string& toId, const std::string& content)
{
    socket->send(Json{{"action", "send"}, {"content", content}, {"usertype", ""}, {"msg_type", ""},
        {"name", ""}, {"content_type", "txt"}, {"to", {{"type", toType}, {"id", toId}, {"name", ""}}}}
                     .dump());
}

// Looks at the frames recorded since the user was built, so an earlier equal message satisfies it
// at once. To wait for a repeat, compare count before and after.
bool ChatUser::received(const std::string& type, const std::string& content)
{
    return MainLoopWait::until([&] { return count(type, content) > 0; });
}

Json ServiceFixture::terminal(
    const std::string& command, platform::FormFields fields, const std::string& token)
{
    // The local client and the captures by reference hold because run blocks until the reply has
    // come.
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "text/plain");
    return run([&](auto success, auto failure) {
        client.postTerminalCommand(command, fields, token, success, failure);
    });
}

Json ServiceFixture::userCentre(
    const std::string& command, platform::FormFields fields, const std::string& token)
{
    ServiceHttpClient client(ServerConfig::kUserCenterBaseURL, "text/plain");
    return run([&](auto success, auto failure) {
        client.postUserCenterCommand(command, fields, token, true, success, failure);
    });
}

// The password goes out as its QLNmd5 digest. Only a reply whose result is 1 yields a token;
// otherwise the string is empty, which callers test for.
std::string ServiceFixture::signIn(const std::string& loginName, const std::string& password)
{
    const Json reply = terminal("login2",
        {{"username", loginName}, {"password", QLNEncrypt::QLNmd5(password)}, {"classid", "0"},
            {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
        "");
    return platform::jsonInt(reply, "result") == 1 ? platform::jsonText(reply, "access_token")
                                                   : std::string();
}

// Reads the first column of the first row straight from the running service's store. No row gives
// -1, distinct from a count of 0.
long long ServiceFixture::count(const std::string& sql)
{
    auto row = service_->context().store.queryOne(sql);
    return row ? service::number(*row, 0) : -1;
}

Json ServiceFixture::community(const std::string& path, platform::FormFields fields, const std::string& token)
{
    // The token and version go in before the signature is computed, because it is taken over the
    // fields as they stand then. `path` must be one CommunitySigning::find knows, as its result is
    // dereferenced unchecked.
    fields["access_token"] = token;
    fields["v"] = "1.0";
    // A call the community leaves unsigned (a net-disk upload) carries no "sig" at all, as the client sends it.
    if (auto sig = CommunitySigning::sig(*CommunitySigning::find(path), fields))
        fields["sig"] = *sig;
    return call(ServerConfig::kCommunityBaseURL, "GET", path, fields);
}

Json ServiceFixture::communityUpload(
    const std::string& path, platform::FormFields fields, const std::string& token, const std::string& file)
{
    fields["access_token"] = token;
    fields["v"] = "1.0";
    // A call the community leaves unsigned (a net-disk upload) carries no "sig" at all, as the client sends it.
    if (auto sig = CommunitySigning::sig(*CommunitySigning::find(path), fields))
        fields["sig"] = *sig;
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    // The file part comes last, always named a.jpg whatever its bytes. The line break after the
    // bytes belongs to the closing boundary, not to the file, and the bytes must not contain the
    // boundary themselves.
    body += "--b0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
            "Content-Type: image/jpeg\r\n\r\n"
        + file + "\r\n--b0undary--\r\n";
    const int port = std::stoi(ServerConfig::entry(ServerConfig::kCommunityBaseURL).substr(17));
    const std::string answer = rawExchange(port,
        "POST /" + path
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
              "boundary=b0undary\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body);
    return Json::parse(bodyOf(answer), nullptr, false);
}

// Sends the bytes as given and returns all that comes until the other side closes; the callers
// here therefore ask for "Connection: close".
std::string ServiceFixture::rawExchange(int port, const std::string& request, const std::string& from)
{
    namespace asio = boost::asio;
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.open(asio::ip::tcp::v4());
    socket.bind({asio::ip::make_address(from), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    // Opening, binding and connecting throw on failure. From here errors land in `code` and are
    // left unread: the end of the stream is itself reported as one, and a cut connection returns
    // what had arrived.
    boost::system::error_code code;
    asio::write(socket, asio::buffer(request), code);
    socket.shutdown(asio::ip::tcp::socket::shutdown_send, code);
    std::string answer;
    asio::read(socket, asio::dynamic_buffer(answer), code);
    return answer;
}

std::string ServiceFixture::formPost(
    int port, const std::string& path, const platform::FormFields& fields, const std::string& from)
{
    const std::string body = platform::URLEncoding::formBody(fields);
    return rawExchange(port,
        "POST " + path
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
              "application/x-www-form-urlencoded\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body,
        from);
}

std::string ServiceFixture::getAddress(const std::string& url)
{
    const std::string here = "http://127.0.0.1:";
    const size_t path = url.find('/', here.size());
    if (url.rfind(here, 0) != 0 || path == std::string::npos)
        return {};
    return rawExchange(std::atoi(url.substr(here.size(), path - here.size()).c_str()),
        "GET " + url.substr(path) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

int ServiceFixture::statusOf(const std::string& answer)
{
    // In "HTTP/1.1 200 OK" the code is the three characters from offset 9; an answer too short to
    // hold them gives 0.
    return answer.size() > 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

std::string ServiceFixture::bodyOf(const std::string& answer)
{
    // The first blank line ends the head. The rest is returned undecoded, and an answer without a
    // blank line has an empty body.
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

platform::FormFields ServiceFixture::terminalForm(
    const std::string& command, const platform::FormFields& parameters, const std::string& token)
{
    auto fields = *hs::ServiceEnvelope::terminalFields(command, parameters, token);
    // A serial raised for every form keeps two forms made at the same clock time apart. Posting
    // one returned form twice sends the very same envelope, which is how a case can make a replay.
    fields["extend"] = *hs::QLNEncrypt::extendDES(token, platform::WallClock::now(), ++serial_);
    return fields;
}

platform::Json ServiceFixture::postTerminalFrom(const std::string& from, const platform::FormFields& fields)
{
    return platform::Json::parse(
        bodyOf(formPost(service_->port("terminal"), "/rariro/terminal/terminal.do", fields, from)), nullptr, false);
}

platform::Json ServiceFixture::commandFrom(const std::string& from, const std::string& command,
    const platform::FormFields& parameters, const std::string& token)
{
    return postTerminalFrom(from, terminalForm(command, parameters, token));
}

// Unlike signIn, returns the whole reply, so a case can read why a sign-in was refused. The phone
// token is sent only when one is given.
platform::Json ServiceFixture::signInFrom(
    const std::string& from, const std::string& login, const std::string& password, const std::string& phone)
{
    platform::FormFields fields{{"username", login}, {"password", hs::QLNEncrypt::QLNmd5(password)},
        {"classid", "0"}, {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}};
    if (!phone.empty())
        fields["phone_token"] = phone;
    return commandFrom(from, "login2", fields);
}
