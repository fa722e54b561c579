// The service's HTTP and web-socket front on loopback, with sites of the test's
// own: a request that cannot be read or whose handler fails never ends the
// process, slow requests leave the I/O threads free, and connections, bodies,
// web-socket queues and idle sockets are bounded.
#include "ServiceFixture.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "server/ServiceHttp.h"
#include "support/MainLoopWait.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace hs::service;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The sanitizers' common entry: there when the program runs with a sanitizer's
// runtime (every program of a sanitized build), null otherwise.
extern "C" [[gnu::weak]] void __sanitizer_print_stack_trace();

namespace {

bool sanitizerRuntimeLinked()
{
    return __sanitizer_print_stack_trace != nullptr;
}

// 127 bytes: a multipart part whose "Content-Type:" has no value.
const std::string kEmptyPartTypeBody = "--b\r\nContent-Type:\r\n\r\nx\r\n--b--";
const std::string kEmptyPartTypeRequest
    = "POST /up HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: "
    + std::to_string(kEmptyPartTypeBody.size()) + "\r\n\r\n" + kEmptyPartTypeBody;

std::string httpGet(const std::string& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
}

// Lowers this process's soft descriptor limit to just above the highest open
// descriptor and fills what room is left, so the next accept fails with "too many
// open files" as it does on a busy server; `release` gives everything back.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::atoi(entry.path().filename().c_str()));
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 9;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held_.push_back(fd);
    }
    ~DescriptorsUsedUp() { release(); }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

    bool full() const { return errno == EMFILE && !held_.empty(); }
    void release()
    {
        for (int fd : held_)
            close(fd);
        held_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> held_;
};

class ServiceHttpTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (http_)
            http_->stop();
    }

    // A front of `threads` I/O threads with one site, on a free port.
    void start(std::shared_ptr<Site> site, ServiceLimits limits = {}, int threads = 2)
    {
        http_ = std::make_unique<ServiceHttp>(threads, limits);
        std::string error;
        port_ = http_->listen(std::move(site), 0, error);
        ASSERT_GT(port_, 0) << error;
        http_->start();
    }

    static std::shared_ptr<Site> site(std::function<ServiceReply(const ServiceRequest&)> handle)
    {
        auto s = std::make_shared<Site>();
        s->name = "test";
        s->handle = std::move(handle);
        return s;
    }

    static ServiceReply ok(const ServiceRequest&) { return ServiceReply::bytes("ok", "text/plain"); }

    std::string exchange(const std::string& request) const
    {
        return ServiceFixture::rawExchange(port_, request);
    }

    tcp::endpoint endpoint() const
    {
        return {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)};
    }

    // `site` started with a window of four unanswered frames and a wait of
    // `seconds` for a Pong that tells one read; a peer of it that said "go".
    std::unique_ptr<websocket::stream<tcp::socket>> startWindowOfFour(
        std::shared_ptr<Site> site, double seconds)
    {
        ServiceLimits limits;
        limits.webSocketUnacknowledgedFrames = 4;
        limits.webSocketAcknowledgementSeconds = seconds;
        start(std::move(site), limits);
        return silentSocket("go");
    }
    // A web-socket client on "/ws" that never reads: it sends `frame` once after the handshake.
    std::unique_ptr<websocket::stream<tcp::socket>> silentSocket(const std::string& frame)
    {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(io_);
        auto& socket = ws->next_layer();
        socket.open(tcp::v4());
        socket.set_option(asio::socket_base::receive_buffer_size(4096)); // little room in the kernel
        socket.connect(endpoint());
        ws->handshake("127.0.0.1", "/ws");
        if (!frame.empty())
            ws->write(asio::buffer(frame));
        return ws;
    }

    asio::io_context io_;
    std::unique_ptr<ServiceHttp> http_;
    int port_ = 0;
};

TEST_F(ServiceHttpTest, RequestsAreReadAsTheFrontReadsThemAndBrokenOnesRefused)
{
    const std::string form = "a=1&b=%E4%BD%A0";
    const std::string multipart = "--q\r\nContent-Disposition: form-data; name=\"f\"; filename=\"p.jpg\"\r\n"
                                  "Content-Type: image/jpg\r\n\r\nJPEG\r\n--q--\r\n";
    struct Case {
        const char* what;
        std::string raw;
        int status;
    };
    const Case cases[] = {
        {"a form",
            "POST /p?q=2 HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + std::to_string(form.size()) + "\r\n\r\n" + form,
            200},
        {"a file part",
            "POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=q\r\nContent-Length: "
                + std::to_string(multipart.size()) + "\r\n\r\n" + multipart,
            200},
        {"a part type without a value", kEmptyPartTypeRequest, 400},
        {"a body cut short", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 400},
        {"a body over the limit", "POST / HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"no HTTP", "HELLO\r\n\r\n", 400},
        {"no bytes at all", "", 400},
        {"a form of more fields than a form holds",
            "POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            "2000\r\n\r\n"
                + std::string(2000, '&'),
            400},
    };
    for (const auto& c : cases) {
        const ServiceRequestRead read = readServiceRequest(c.raw);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(read.request.has_value(), c.status == 200) << c.what;
    }
    const auto read = readServiceRequest(cases[0].raw);
    ASSERT_TRUE(read.request);
    EXPECT_EQ(read.request->field("q"), "2");
    EXPECT_EQ(read.request->field("b"), "你");
    const auto upload = readServiceRequest(cases[1].raw);
    ASSERT_TRUE(upload.request);
    ASSERT_EQ(upload.request->files.size(), 1u);
    EXPECT_EQ(upload.request->files[0].content, "JPEG");
}

TEST_F(ServiceHttpTest, ASitesFirstFieldsAreCheckedBeforeTheRestOfTheBodyIsParsed)
{
    // What the site's check and its handler saw of the last request.
    std::mutex mutex;
    std::optional<platform::FormFields> checked;
    std::optional<platform::FormFields> handled;
    auto s = site([&](const ServiceRequest& request) {
        std::lock_guard lock(mutex);
        handled = request.fields;
        return ok(request);
    });
    s->firstFields = {"key"};
    s->admit = [&](const ServiceRequest& request) -> std::optional<ServiceReply> {
        std::lock_guard lock(mutex);
        checked = request.fields;
        if (request.field("key") == "open")
            return std::nullopt;
        return ServiceReply::bytes("closed", "text/plain", 403);
    };
    start(s);

    std::string many; // 900 fields of 2 KiB: under the field cap
    for (int i = 0; i < 900; ++i)
        many += "f" + std::to_string(i) + "=" + std::string(2048, 'v') + "&";
    auto form = [](const std::string& target, const std::string& body) {
        return "POST " + target
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
              "application/x-www-form-urlencoded\r\n"
              "Content-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    auto multipart = [](const std::vector<std::pair<std::string, std::string>>& parts, int filler) {
        std::string body;
        for (int i = 0; i < filler; ++i)
            body += "--q\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) + "\"\r\n\r\nv\r\n";
        for (const auto& [name, value] : parts)
            body += "--q\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        body += "--q--\r\n";
        return "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
               "boundary=q\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* what;
        std::string raw;
        int status;
        std::optional<std::string> keyChecked; // the "key" the check saw; nothing when it was not asked
    };
    const Case cases[] = {
        {"many fields and no key", form("/", many + "z=1"), 403, std::nullopt},
        {"many fields and the wrong key", form("/", many + "key=shut"), 403, "shut"},
        {"the key last, its name escaped", form("/", many + "k%65y=open"), 200, "open"},
        {"the key in the query", form("/?key=open", many + "z=1"), 200, "open"},
        {"the body's key wins over the query's", form("/?key=open", "key=shut"), 403, "shut"},
        {"the last key of the body wins", form("/", "key=open&key=shut"), 403, "shut"},
        {"a multipart key after many parts", multipart({{"key", "open"}}, 900), 200, "open"},
        {"a multipart body without the key", multipart({{"z", "1"}}, 900), 403, std::nullopt},
        {"a form over the field cap", form("/", std::string(2000, '&') + "key=open"), 400, std::nullopt},
        {"a broken multipart body", kEmptyPartTypeRequest, 400, std::nullopt},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard lock(mutex);
            checked.reset();
            handled.reset();
        }
        const long refusedBefore = http_->counters().refusedUnparsed;
        const std::string answer = exchange(c.raw);
        std::lock_guard lock(mutex);
        EXPECT_EQ(ServiceFixture::statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 200);
        if (c.status == 400) {
            EXPECT_FALSE(checked) << c.what << ": a broken body is refused before the check";
        } else {
            ASSERT_TRUE(checked) << c.what;
            EXPECT_LE(checked->size(), 1u) << c.what << ": the check sees only the first fields";
            EXPECT_EQ(checked->count("key") ? std::optional(checked->at("key")) : std::nullopt, c.keyChecked)
                << c.what;
        }
        EXPECT_EQ(handled.has_value(), c.status == 200) << c.what << ": the handler runs only when admitted";
        EXPECT_EQ(http_->counters().refusedUnparsed - refusedBefore, c.status == 403 ? 1 : 0) << c.what;
    }
    // Admitted, the whole body is parsed: every field is there, whole.
    exchange(form("/", many + "key=open"));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(handled);
    EXPECT_EQ(handled->size(), 901u);
    EXPECT_EQ(handled->at("f899"), std::string(2048, 'v'));
    EXPECT_EQ(handled->at("key"), "open");
}

TEST_F(ServiceHttpTest, The127ByteRequestGets400AFailingHandler500AndTheServiceKeepsAnswering)
{
    start(site([](const ServiceRequest& request) -> ServiceReply {
        if (request.path == "/throws-std")
            throw std::runtime_error("broken");
        if (request.path == "/throws-other")
            throw 42;
        return ok(request);
    }));
    ASSERT_EQ(kEmptyPartTypeRequest.size(), 127u);
    EXPECT_EQ(ServiceFixture::statusOf(exchange(kEmptyPartTypeRequest)), 400);
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/throws-std"))), 500);
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/throws-other"))), 500);
    const std::string answer = exchange(httpGet("/"));
    EXPECT_EQ(ServiceFixture::statusOf(answer), 200);
    EXPECT_EQ(ServiceFixture::bodyOf(answer), "ok");
    EXPECT_EQ(http_->counters().failedRequests, 2);
}

TEST_F(ServiceHttpTest, ASlowRequestRunsOffTheIoThreadWhileOthersAreAnswered)
{
    std::promise<void> release;
    auto released = release.get_future().share();
    auto s = site([released](const ServiceRequest& request) {
        if (request.path == "/slow")
            released.wait();
        return ok(request);
    });
    s->slow = [](const ServiceRequest& request) { return request.path == "/slow"; };
    start(s, {}, 1); // one I/O thread: a slow request on it would hold every other
    auto slow = std::async(std::launch::async, [this] { return exchange(httpGet("/slow")); });
    auto fast = std::async(std::launch::async, [this] { return exchange(httpGet("/")); });
    ASSERT_EQ(fast.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout)), std::future_status::ready) << "the I/O thread is held";
    EXPECT_EQ(ServiceFixture::statusOf(fast.get()), 200);
    EXPECT_NE(slow.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    release.set_value();
    EXPECT_EQ(ServiceFixture::statusOf(slow.get()), 200);
}

TEST_F(ServiceHttpTest, ConnectionsOfOnePeerAndBufferedBodiesAreBounded)
{
    ServiceLimits limits;
    limits.connectionsPerPeer = 3;
    limits.bufferedBodyBytes = 1024 * 1024;
    start(site(ok), limits);
    // Three connections busy with a request's head.
    std::vector<std::unique_ptr<tcp::socket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<tcp::socket>(io_));
        held.back()->connect(endpoint());
        asio::write(*held.back(), asio::buffer(std::string("GET / HTTP/1.1\r\n")));
    }
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 3; }));
    // A fourth of the address takes the place of the address's own oldest: it never holds more.
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/"))), 200);
    EXPECT_EQ(http_->counters().refusedConnections, 0);
    EXPECT_EQ(http_->counters().anonymousConnectionsClosed, 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 2; }));

    // A body announced holds nothing until its bytes come; what came is held, and
    // a body that would go beyond the budget is refused.
    held.clear();
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 0; }));
    std::vector<std::unique_ptr<tcp::socket>> announced;
    for (int i = 0; i < 2; ++i) {
        announced.push_back(std::make_unique<tcp::socket>(io_));
        announced.back()->connect(endpoint());
        asio::write(*announced.back(),
            asio::buffer(std::string("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 8000000\r\n\r\n")));
    }
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 2; }));
    const std::string small(1000, 'a');
    EXPECT_EQ(ServiceFixture::statusOf(
                  exchange("POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: "
                           "1000\r\n\r\n"
                      + small)),
        200)
        << "16 MB announced and nothing sent holds no budget";
    EXPECT_EQ(http_->bufferedBodyBytes(), 0u);
    announced.clear();
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 0; }));

    tcp::socket slowBody(io_);
    slowBody.connect(endpoint());
    asio::write(slowBody,
        asio::buffer(
            "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n" + std::string(900000, 'b')));
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->bufferedBodyBytes() == 900000; }))
        << "held: " << http_->bufferedBodyBytes();
    const std::string second
        = exchange("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 300000\r\n\r\n" + std::string(300000, 'c'));
    EXPECT_TRUE(ServiceFixture::statusOf(second) == 503 || second.empty()) << second.substr(0, 200);
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->counters().refusedBodies == 1; }));
    slowBody.close();
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->bufferedBodyBytes() == 0; }));
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/"))), 200);
}

TEST_F(ServiceHttpTest, ABodyThatStopsComingClosesItsConnection)
{
    ServiceLimits limits;
    limits.progressSeconds = 0.3;
    start(site(ok), limits);
    tcp::socket announced(io_);
    announced.connect(endpoint());
    asio::write(
        announced, asio::buffer(std::string("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nab")));
    // Waited for by what closes it: on a busy machine the connection may be gone
    // before its opening is ever seen.
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->counters().slowRequestsClosed == 1; }))
        << "a body silent beyond its time still holds its connection";
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 0; }));
    // The body's budget goes back when the connection's last owner lets it go.
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->bufferedBodyBytes() == 0; }))
        << "held: " << http_->bufferedBodyBytes();
}

// A body whose bytes wait in the kernel while the service's only thread is
// held (as a busy machine or other connections hold it) is read whole once the
// thread runs again: its peer sent all it could, and the stretch in which the
// service did not read is not the peer's. The head's check holds the thread
// here, past three stretches of progressSeconds, with the whole body sent.
TEST_F(ServiceHttpTest, ABodyThatWaitedForAHeldThreadIsReadWholeNotClosedAsSlow)
{
    constexpr size_t kBody = 160 * 1024; // beyond two reads of the front, within the kernel's buffers
    ServiceLimits limits;
    limits.progressSeconds = 0.3;
    limits.progressBytes = 128 * 1024; // more than the first reads after the hold bring
    std::promise<void> entered;
    std::promise<void> release;
    auto held = release.get_future().share();
    auto s = site([](const ServiceRequest& request) {
        return ServiceReply::bytes("got " + std::to_string(request.body.size()), "text/plain");
    });
    s->firstFields = {"user"};
    std::atomic<bool> once{false};
    s->admit = [&entered, held, &once](const ServiceRequest&) -> std::optional<ServiceReply> {
        if (!once.exchange(true)) {
            entered.set_value();
            held.wait();
        }
        return std::nullopt;
    };
    start(s, limits, 1);

    tcp::socket sender(io_);
    sender.open(tcp::v4());
    sender.set_option(asio::socket_base::send_buffer_size(1024 * 1024));
    sender.connect(endpoint());
    asio::write(sender,
        asio::buffer("POST /up?user=u1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: "
            + std::to_string(kBody) + "\r\n\r\n"));
    entered.get_future().wait();
    // The whole body goes into the kernel's buffers while the thread is held.
    const std::string body(kBody, 'b');
    size_t sent = 0;
    for (ssize_t n; sent < body.size()
         && (n = ::send(sender.native_handle(), body.data() + sent, body.size() - sent, MSG_DONTWAIT)) > 0;)
        sent += size_t(n);
    ASSERT_EQ(sent, body.size()) << "the kernel's buffers took less than the body";
    // Held past three stretches; a busy machine only holds it longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    release.set_value();

    beast::flat_buffer buffer;
    boost::beast::http::response<boost::beast::http::string_body> reply;
    beast::error_code code;
    boost::beast::http::read(sender, buffer, reply, code);
    EXPECT_FALSE(code) << code.message();
    EXPECT_EQ(reply.result_int(), 200u);
    EXPECT_EQ(reply.body(), "got " + std::to_string(kBody));
    EXPECT_EQ(http_->counters().slowRequestsClosed, 0);
}

TEST_F(ServiceHttpTest, SocketsThatDoNotSignInTakeOnlyTheirShareTheOldestMakingRoomAndAreClosedInTime)
{
    ServiceLimits limits;
    limits.unsignedWebSockets = 2;
    // Far beyond what the sockets meant to sign in need, however busy the machine:
    // those that never do are then closed by it.
    limits.webSocketSignInSeconds = 5;
    auto s = site(ok);
    s->webSocketPath = "/ws";
    s->received = [](const std::shared_ptr<WebSocketPeer>& peer, const std::string& text) {
        if (text == "login")
            peer->markSignedIn("user:1");
    };
    start(s, limits);
    auto oldest = silentSocket("");
    auto signedIn = silentSocket("");
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->unsignedWebSockets() == 2; }));
    auto third = silentSocket(""); // closes the oldest to take its place
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->counters().unsignedSocketsEvicted == 1; }));
    EXPECT_EQ(http_->unsignedWebSockets(), 2u);
    EXPECT_EQ(http_->counters().unsignedSocketsRefused, 0);
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/"))), 200) << "requests keep their connections";

    signedIn->write(asio::buffer(std::string("login")));
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->unsignedWebSockets() == 1; }));
    auto another = silentSocket(""); // the place the signed-in socket left
    EXPECT_EQ(http_->counters().unsignedSocketsEvicted, 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->counters().unsignedSocketsClosed == 2; }));
    // Counted as it closes; its place is given back as it ends, a moment later.
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->unsignedWebSockets() == 0; }))
        << "unsigned: " << http_->unsignedWebSockets();
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 1; }))
        << "the signed-in socket stays; open: " << http_->openConnections();
}

TEST_F(ServiceHttpTest, ASocketThatDoesNotReadIsClosedAtItsQueueBound)
{
    ServiceLimits limits;
    limits.webSocketQueueBytes = 256 * 1024;
    auto s = site(ok);
    s->webSocketPath = "/ws";
    std::atomic<int> closed{0};
    // Any frame asks for 16 MiB: far more than the queue and the kernel's buffers hold.
    s->received = [](const std::shared_ptr<WebSocketPeer>& peer, const std::string&) {
        const std::string chunk(64 * 1024, 'x');
        for (int i = 0; i < 256; ++i)
            peer->send(chunk);
    };
    s->closed = [&closed](const std::shared_ptr<WebSocketPeer>&) { ++closed; };
    start(s, limits);
    auto ws = silentSocket("flood");
    ASSERT_TRUE(MainLoopWait::until([&] { return closed == 1; }));
    EXPECT_EQ(http_->counters().slowConsumersClosed, 1);
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 0; }));
}

// A peer with little room for what it receives: it asks for a reply larger than
// that room (which the service's kernel then still holds), sends `head` and
// `bodyBytes` of a body, and then reads: the status line of the answer to
// `head`, "" when the connection ended first (a reset drops what the service's
// kernel had not sent yet, and what the peer has not read).
std::string statusLineAfterAReplyWaiting(int port, const std::string& head, size_t bodyBytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int room = 2048;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    timeval wait{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const std::string requests = "GET /large HTTP/1.1\r\nHost: x\r\n\r\n" + head + std::string(bodyBytes, 'b');
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL);
        char chunk[4096];
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
            got.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // The second answer's status line.
    const size_t second = got.find("HTTP/1.1 ", 1);
    return second == std::string::npos ? "" : got.substr(second, got.find("\r\n", second) - second);
}

// A refusal given while the peer is still sending its body reaches it, even
// when the service's kernel cannot send it at once: the service stops writing,
// takes in what the peer still sends (a bounded amount, for a short while) and
// only then closes, so its close carries no reset that would drop the answer.
TEST_F(ServiceHttpTest, ARefusalReachesAPeerStillSendingItsBody)
{
    struct Case {
        const char* name;
        size_t announced;
        const char* status;
    };
    ServiceLimits limits;
    limits.bufferedBodyBytesPerPeer = 64 * 1024;
    start(site([](const ServiceRequest& request) {
        return ServiceReply::bytes(std::string(request.path == "/large" ? 12 * 1024 : 2, 'r'), "text/plain");
    }),
        limits);
    for (const Case& c : {Case{"too large at its head", 9 * 1024 * 1024, "HTTP/1.1 413 Payload Too Large"},
             Case{"beyond the address's share", 1024 * 1024, "HTTP/1.1 503 Service Unavailable"}}) {
        SCOPED_TRACE(c.name);
        const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Length: "
            + std::to_string(c.announced) + "\r\n\r\n";
        for (int attempt = 0; attempt < 10; ++attempt)
            ASSERT_EQ(statusLineAfterAReplyWaiting(port_, head, 128 * 1024), c.status) << "attempt " << attempt;
    }
}

// A site that, at a peer's "go", sends ten frames whose senders wait to hear
// they were read ("m0" … "m9"), at "last" one frame of no account, and takes a
// while over a "slow" one; what each sender heard, by frame.
struct ReadFrames {
    std::mutex mutex;
    std::map<int, bool> heard;

    std::shared_ptr<Site> site(std::function<ServiceReply(const ServiceRequest&)> handle)
    {
        auto s = std::make_shared<Site>();
        s->name = "test";
        s->handle = std::move(handle);
        s->webSocketPath = "/ws";
        s->received = [this](const std::shared_ptr<WebSocketPeer>& peer, const std::string& text) {
            if (text == "last")
                return peer->send("last");
            if (text == "slow")
                return std::this_thread::sleep_for(std::chrono::milliseconds(60));
            for (int i = 0; i < 10; ++i)
                peer->send("m" + std::to_string(i), [this, i](bool read) {
                    std::lock_guard lock(mutex);
                    heard[i] = read;
                });
        };
        return s;
    }
    // "<frame>:yes" or "<frame>:no" for each sender that has heard.
    std::vector<std::string> told()
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> list;
        for (const auto& [frame, read] : heard)
            list.push_back(std::to_string(frame) + (read ? ":yes" : ":no"));
        return list;
    }
};

// A frame counts as read once the Pong of a Ping written after it comes back:
// a peer that reads all and on hears every frame read; one cut after reading
// three, the two whose Pings it answered, and the rest not.
TEST_F(ServiceHttpTest, ASendersFrameCountsAsReadOnceThePongOfAPingAfterItComesBack)
{
    ServiceLimits limits;
    limits.webSocketUnacknowledgedFrames = 4;
    ReadFrames frames;
    start(frames.site(ok), limits);

    auto reader = silentSocket("go");
    for (int i = 0; i < 10; ++i) {
        beast::flat_buffer buffer;
        reader->read(buffer);
        EXPECT_EQ(beast::buffers_to_string(buffer.data()), "m" + std::to_string(i));
    }
    reader->write(asio::buffer(std::string("last")));
    beast::flat_buffer last;
    reader->read(last); // past the Ping after "m9"
    ASSERT_TRUE(MainLoopWait::until([&] { return frames.told().size() == 10; }));
    EXPECT_EQ(frames.told(), (std::vector<std::string>{"0:yes", "1:yes", "2:yes", "3:yes", "4:yes", "5:yes",
                                 "6:yes", "7:yes", "8:yes", "9:yes"}));
    reader.reset();

    ReadFrames cutFrames;
    http_->stop();
    start(cutFrames.site(ok), limits);
    auto cut = silentSocket("go");
    for (int i = 0; i < 3; ++i) {
        beast::flat_buffer buffer;
        cut->read(buffer);
    }
    boost::system::error_code ignored;
    cut->next_layer().close(ignored);
    ASSERT_TRUE(MainLoopWait::until([&] { return cutFrames.told().size() == 10; }));
    EXPECT_EQ(cutFrames.told(), (std::vector<std::string>{"0:yes", "1:yes", "2:no", "3:no", "4:no", "5:no",
                                    "6:no", "7:no", "8:no", "9:no"}));
}

// A peer that reads its frames but answers no Ping gets the window's frames and
// no more, and is closed once it has made no progress for the backstop's time:
// every sender hears its frame was not read.
TEST_F(ServiceHttpTest, APeerThatAnswersNoPingGetsTheWindowAndIsClosed)
{
    ReadFrames frames;
    auto peer = startWindowOfFour(frames.site(ok), 0.5);
    // Its bytes read as they come, past the web socket's reading (which would answer).
    std::string bytes;
    boost::system::error_code code;
    for (char chunk[4096]; !code;) {
        const size_t got = peer->next_layer().read_some(asio::buffer(chunk), code);
        bytes.append(chunk, got);
    }
    // The service's frames are unmasked and short: an opcode byte, a length byte, the payload.
    std::vector<std::string> seen;
    for (size_t at = 0; at + 2 <= bytes.size() && (bytes[at] & 0x0f) != 0x8;) {
        const size_t length = static_cast<unsigned char>(bytes[at + 1]) & 0x7f;
        seen.push_back(((bytes[at] & 0x0f) == 0x9 ? "ping " : "") + bytes.substr(at + 2, length));
        at += 2 + length;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"m0", "ping 1", "m1", "ping 2", "m2", "ping 3", "m3", "ping 4"}));
    EXPECT_EQ(http_->counters().unacknowledgingSocketsClosed, 1);
    ASSERT_TRUE(MainLoopWait::until([&] { return frames.told().size() == 10; }));
    EXPECT_EQ(frames.told(), (std::vector<std::string>{"0:no", "1:no", "2:no", "3:no", "4:no", "5:no", "6:no",
                                 "7:no", "8:no", "9:no"}));
}

// A peer busy sending has not stopped answering: its Pongs reach the service
// behind its own frames, which the service reads first, however long that takes.
TEST_F(ServiceHttpTest, APeerWhosePongsWaitBehindItsOwnFramesKeepsItsSocket)
{
    ReadFrames frames;
    auto peer = startWindowOfFour(frames.site(ok), 1);
    // Sent before it reads: its first Pong comes after 30 frames of 60 ms each.
    for (int i = 0; i < 30; ++i)
        peer->write(asio::buffer(std::string("slow")));
    boost::system::error_code code;
    for (int i = 0; i < 10 && !code; ++i) {
        beast::flat_buffer buffer;
        peer->read(buffer, code);
        EXPECT_EQ(beast::buffers_to_string(buffer.data()), "m" + std::to_string(i)) << code.message();
    }
    ASSERT_FALSE(code) << "the service closed a peer it had not finished reading";
    peer->write(asio::buffer(std::string("last")));
    beast::flat_buffer last;
    peer->read(last); // past the Ping after "m9"
    ASSERT_TRUE(MainLoopWait::until([&] { return frames.told().size() == 10; }));
    EXPECT_EQ(frames.told(),
        (std::vector<std::string>{
            "0:yes", "1:yes", "2:yes", "3:yes", "4:yes", "5:yes", "6:yes", "7:yes", "8:yes", "9:yes"}));
    EXPECT_EQ(http_->counters().unacknowledgingSocketsClosed, 0);
}

TEST_F(ServiceHttpTest, AnIdleSocketIsClosed)
{
    ServiceLimits limits;
    limits.webSocketIdleSeconds = 0.4; // a ping at 0.2 s goes unanswered: the client never reads
    auto s = site(ok);
    s->webSocketPath = "/ws";
    std::atomic<int> closed{0};
    s->closed = [&closed](const std::shared_ptr<WebSocketPeer>&) { ++closed; };
    start(s, limits);
    auto ws = silentSocket("");
    ASSERT_TRUE(MainLoopWait::until([&] { return closed == 1; }));
    EXPECT_EQ(http_->counters().idleSocketsClosed, 1);
}

// Not a case where a sanitizer's runtime is linked: it opens descriptors of
// its own while checking (a type check reads memory through a pipe) and
// reports a fault when it cannot. The optimised build's tests run it. Whether
// it is linked is read as the program starts, not from a compile flag: this
// source compiles the same in every build (the sanitized builds' test code
// compiles without the checks, cmake/Toolchain.cmake).
class OutOfDescriptorsTest : public ServiceHttpTest {
    void TestBody() override;
};
[[maybe_unused]] const bool outOfDescriptorsRegistered = !sanitizerRuntimeLinked()
    && (testing::RegisterTest("ServiceHttpTest", "OutOfDescriptorsTheFrontBacksOffAndAnswersOnceSomeAreFree",
            nullptr, nullptr, __FILE__, __LINE__,
            []() -> ServiceHttpTest* { return new OutOfDescriptorsTest; }),
        true);

void OutOfDescriptorsTest::TestBody()
{
    start(site(ok));
    tcp::socket waiting(io_);
    waiting.open(tcp::v4()); // its descriptor before the table is full
    MainLoopWait::until([] { return true; }); // and the main loop's
    DescriptorsUsedUp used;
    ASSERT_TRUE(used.full());
    waiting.connect(endpoint()); // the kernel completes it; the front cannot take it
    asio::write(waiting, asio::buffer(httpGet("/")));
    // Accepting again at once would fail thousands of times a second; the front
    // waits longer after each failure (10 ms doubling to a second): by the n-th,
    // at least 10 ms doubled n - 1 times (the failures read first, the wait set before each).
    ASSERT_TRUE(MainLoopWait::until([&] { return http_->counters().acceptErrors >= 5; }));
    const long failures = http_->counters().acceptErrors;
    const long wait = http_->counters().acceptWaitMilliseconds;
    long doubled = 10;
    for (long n = 1; n < failures && doubled < 1000; ++n)
        doubled *= 2;
    EXPECT_GE(wait, std::min(doubled, 1000L)) << failures << " failed accepts: the front spins";

    used.release();
    waiting.non_blocking(true);
    std::string reply;
    ASSERT_TRUE(MainLoopWait::until([&] {
        char chunk[512];
        beast::error_code code;
        const size_t n = waiting.read_some(asio::buffer(chunk), code);
        reply.append(chunk, n);
        return code == asio::error::eof;
    })) << "the waiting client is answered once descriptors are free";
    EXPECT_EQ(ServiceFixture::statusOf(reply), 200) << reply;
    EXPECT_EQ(ServiceFixture::statusOf(exchange(httpGet("/"))), 200);
}

} // namespace

// A part of a large upload is copied from its spool whole, or not at all: a
// spool that ends before the part leaves what was at the path, and no temporary.
TEST(UploadPartTest, ASpooledPartIsWrittenWholeOrNotAtAll)
{
    const std::string folder = platform::AppPaths::makeTemporaryHome() + "/upload-part";
    std::filesystem::create_directories(folder);
    const std::string spool = folder + "/spool";
    const std::string film = std::string(100 * 1024, 'f') + "end";
    std::ofstream(spool, std::ios::binary) << "head" << film << "tail";
    UploadPart part;
    part.spoolPath = spool;
    part.spoolOffset = 4;
    part.spoolLength = film.size();
    ASSERT_TRUE(part.writeTo(folder + "/film.mov"));
    EXPECT_EQ(platform::FileSystem::readFile(folder + "/film.mov"), film);

    part.spoolLength = film.size() + 100; // more than the spool holds
    EXPECT_FALSE(part.writeTo(folder + "/film.mov"));
    EXPECT_EQ(platform::FileSystem::readFile(folder + "/film.mov"), film);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}
