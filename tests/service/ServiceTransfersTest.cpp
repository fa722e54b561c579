// Transfers on the service's front, with a site of the test's own: a reply or a
// body lasts as long as it moves and ends when it stops, and what a signed-in
// user sends or fetches is the user's own: anonymous films, trickling forms,
// held places and other users' films, from the user's address or others, never
// cut a signed-in film, photo or download, which arrive whole and are stored.
#include "ServiceProgramFixture.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "server/ServiceHttp.h"
#include "support/MainLoopWait.h"
#include "support/ThreadCheck.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace hs;
using namespace hs::service;

// Named, so that nothing here meets another test file's names in a unity build.
namespace servicetransfers {

constexpr size_t kMiB = 1024 * 1024;
const std::string kPartHead = "--b0undary\r\nContent-Disposition: form-data; name=\"work_file\"; "
                              "filename=\"film.mov\"\r\nContent-Type: video/quicktime\r\n\r\n";
const std::string kTail = "\r\n--b0undary--\r\n";

// The byte at `at` of every film and file of these tests: a pattern that shows a
// piece lost, doubled or moved.
char patternAt(size_t at)
{
    return static_cast<char>('a' + (at * 7 + at / 4096) % 26);
}

std::string pattern(size_t from, size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = patternAt(from + i);
    return bytes;
}

bool isPattern(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != patternAt(i))
            return false;
    return true;
}

// The request of an upload of `size` bytes of the pattern, as a film (beyond the
// bodies' limit, spooled) or a photo, whose address names its user (the
// site's first field) unless it is anonymous: its head, its first `first`
// bytes, and the rest.
struct Upload {
    std::string head, first, rest;
};
Upload upload(const std::string& user, size_t size, size_t first)
{
    const std::string path = user.empty() ? "/up" : "/up?user=" + user;
    Upload u;
    u.head = uploadHead(path, kPartHead.size() + size + kTail.size()) + kPartHead;
    u.first = pattern(0, first);
    u.rest = pattern(first, size - first) + kTail;
    return u;
}

class ServiceTransfersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = platform::AppPaths::makeTemporaryHome();
        std::filesystem::create_directories(home_ + "/spool");
        std::filesystem::create_directories(home_ + "/stored");
    }
    void TearDown() override
    {
        held_.clear();
        if (http_)
            http_->stop();
    }

    // The front with one site: GET /file sends a file of `fileBytes` of the
    // pattern (proving the user its address names); POST /up stores its file
    // part (or counts its body) and proves its user.
    void start(ServiceLimits limits, size_t fileBytes = 0)
    {
        limits.spoolFolder = home_ + "/spool";
        file_ = home_ + "/file.bin";
        platform::FileSystem::writeAtomically(file_, pattern(0, fileBytes), 0644);
        auto site = std::make_shared<Site>();
        site->name = "transfers";
        site->largeUploads = true;
        site->firstFields = {"user"};
        site->signedInUser = [](const ServiceRequest& request) {
            const std::string user = request.field("user");
            return user.empty() ? std::string() : "user:" + user;
        };
        site->handle = [this, fileBytes](const ServiceRequest& request) {
            if (!request.field("user").empty())
                request.prove("user:" + request.field("user"));
            if (request.path == "/file") {
                ServiceReply reply;
                reply.contentType = "video/mp4";
                reply.file = file_;
                reply.fileLength = fileBytes;
                return reply;
            }
            std::uint64_t bytes = request.body.size();
            for (const auto& part : request.files) {
                const std::string path
                    = home_ + "/stored/" + request.field("user") + "-" + std::to_string(++stored_);
                if (part.writeTo(path)) {
                    std::lock_guard lock(mutex_);
                    storedFiles_[request.field("user")] = path;
                }
                bytes = part.size();
            }
            return ServiceReply::bytes("got " + std::to_string(bytes), "text/plain");
        };
        http_ = std::make_unique<ServiceHttp>(2, limits);
        std::string error;
        port_ = http_->listen(site, 0, error);
        ASSERT_GT(port_, 0) << error;
        http_->start();
    }

    // What was stored for `user`'s upload: its bytes, "" for nothing.
    std::string storedOf(const std::string& user)
    {
        std::lock_guard lock(mutex_);
        auto found = storedFiles_.find(user);
        if (found == storedFiles_.end())
            return {};
        std::ifstream in(found->second, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every new connection the front has taken in or refused.
    long connectionsSeen() const
    {
        const auto& c = http_->counters();
        return static_cast<long>(http_->openConnections()) + c.idleConnectionsClosed
            + c.anonymousConnectionsClosed + c.provenConnectionsYielded + c.userConnectionsClosed
            + c.refusedConnections;
    }
    // Everything the front has done with a body's or film's bytes: held, refused or given up.
    std::uint64_t bytesMoved() const
    {
        const auto& c = http_->counters();
        return http_->spooledBytes() + http_->bufferedBodyBytes()
            + static_cast<std::uint64_t>(c.refusedBodies) + static_cast<std::uint64_t>(c.bodiesYielded)
            + static_cast<std::uint64_t>(c.filmsYielded);
    }

    // A caller's connection from `from` that sends `text` and stays open; back
    // once the front has taken its bytes in (or refused them).
    void hold(const std::string& from, const std::string& text)
    {
        const std::uint64_t before = bytesMoved();
        held_.push_back(std::make_unique<PeerConnection>(from, port_));
        ASSERT_TRUE(held_.back()->put(text)) << "from " << from;
        EXPECT_TRUE(MainLoopWait::until([&] { return bytesMoved() != before; })) << "from " << from;
    }
    // A place held from `from` by a request whose head never ends; back once the front has seen it.
    void holdPlace(const std::string& from)
    {
        const long before = connectionsSeen();
        held_.push_back(std::make_unique<PeerConnection>(from, port_));
        ASSERT_TRUE(held_.back()->put("GET /none HTTP/1.1\r\nHost: x\r\n")) << "from " << from;
        EXPECT_TRUE(MainLoopWait::until([&] { return connectionsSeen() > before; })) << "from " << from;
    }

    std::string home_;
    std::string file_;
    std::unique_ptr<ServiceHttp> http_;
    int port_ = 0;
    std::vector<std::unique_ptr<PeerConnection>> held_;
    std::mutex mutex_;
    std::map<std::string, std::string> storedFiles_; // user -> the stored file of the user's last upload
    std::atomic<int> stored_{0};
};

// Reads a reply of `length` body bytes from `fd` after its head: `take` bytes at
// a time, `between` calls between takes (to pace the reader). The body, short
// when the connection closed first.
std::string readReply(int fd, size_t take, const std::function<void()>& between = nullptr)
{
    std::string got;
    size_t bodyAt = std::string::npos;
    size_t length = 0;
    std::vector<char> piece(take);
    while (true) {
        if (bodyAt != std::string::npos && got.size() - bodyAt >= length)
            break;
        const ssize_t n = ::recv(fd, piece.data(), piece.size(), 0);
        if (n <= 0)
            break;
        got.append(piece.data(), static_cast<size_t>(n));
        if (bodyAt == std::string::npos) {
            const size_t headEnd = got.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                bodyAt = headEnd + 4;
                const std::string head = got.substr(0, headEnd);
                const size_t at = head.find("Content-Length: ");
                length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
            }
        }
        if (between)
            between();
    }
    return bodyAt == std::string::npos ? std::string() : got.substr(bodyAt);
}

// A reply read slowly, but always faster than the floor, lasting many stretches
// of progressSeconds, arrives whole; one whose reader stops, or reads below the
// floor, is ended, and so is a body that stops coming.
TEST_F(ServiceTransfersTest, ATransferLastsAsLongAsItMovesAndEndsWhenItStops)
{
    // Beyond what the kernel's buffers of both ends take in, so that the reader paces the reply.
    constexpr size_t kFile = 12 * kMiB;
    ServiceLimits limits;
    // Stretches long beside any stall a loaded machine gives a thread (a
    // sanitized service beside a build), so that the reader that keeps moving
    // cannot look stopped; the reader below the floor is paced by its sleeps,
    // which a slow machine only lengthens.
    limits.progressSeconds = 4;
    limits.progressBytes = 16 * 1024; // 4 KiB a second
    start(limits, kFile);

#if HS_SIZE_BOUND_CASES
    // Under ThreadSanitizer the service in this process writes at a small part
    // of its pace, and its thread and the reader stall past a stretch beside a
    // build: how fast a transfer moves is held in the sanitized and optimised
    // builds, the stops and their threads everywhere.
    {
        SCOPED_TRACE("a slow reader that keeps moving");
        PeerConnection reader("127.0.0.2", port_);
        const int small = 16 * 1024;
        setsockopt(reader.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ASSERT_TRUE(reader.put("GET /file HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        // 64 KiB each 10 ms at most: far beyond the floor, over many stretches.
        const std::string body = readReply(
            reader.fd(), 64 * 1024, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        EXPECT_EQ(body.size(), kFile);
        EXPECT_TRUE(isPattern(body)) << "the film arrived changed";
        EXPECT_EQ(http_->counters().slowRepliesClosed, 0);
    }
#endif
    struct Stop {
        const char* what;
        size_t take; // bytes a read
        int pauseMs; // between reads; 0: no read after the first
    };
    for (const Stop& stop :
        {Stop{"a reader that stops", 16 * 1024, 0}, Stop{"a reader below the floor", 512, 250}}) {
        SCOPED_TRACE(stop.what);
        const long closed = http_->counters().slowRepliesClosed;
        PeerConnection reader("127.0.0.3", port_);
        const int small = 16 * 1024;
        setsockopt(reader.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ASSERT_TRUE(reader.put("GET /file HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        std::vector<char> piece(stop.take);
        ASSERT_GT(::recv(reader.fd(), piece.data(), piece.size(), 0), 0);
        std::atomic<bool> ended{false};
        std::thread pace([&] {
            // Bounded: ends with the connection, or after a minute of reads.
            for (int i = 0; stop.pauseMs > 0 && !ended && i < 60000 / stop.pauseMs; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(stop.pauseMs));
                if (::recv(reader.fd(), piece.data(), piece.size(), MSG_DONTWAIT) == 0)
                    break;
            }
        });
        EXPECT_TRUE(MainLoopWait::until([&] { return http_->counters().slowRepliesClosed > closed; }))
            << "a reply that does not move still holds its connection";
        ended = true;
        pace.join();
    }
    EXPECT_TRUE(MainLoopWait::until([&] { return http_->openConnections() == 0; }));

    {
        SCOPED_TRACE("a body that stops coming");
        const Upload film = upload("parent01", 9 * kMiB, kMiB);
        PeerConnection sender("127.0.0.4", port_);
        ASSERT_TRUE(sender.put(film.head + film.first));
        EXPECT_TRUE(MainLoopWait::until([&] { return http_->counters().slowRequestsClosed >= 1; }));
        EXPECT_TRUE(MainLoopWait::until([&] { return http_->spooledBytes() == 0; }))
            << "a stopped film still holds " << http_->spooledBytes();
    }
#if HS_SIZE_BOUND_CASES
    {
        SCOPED_TRACE("a body that keeps moving over many stretches");
        const Upload film = upload("parent01", 9 * kMiB, 0);
        PeerConnection sender("127.0.0.4", port_);
        ASSERT_TRUE(sender.put(film.head));
        for (size_t at = 0; at < film.rest.size(); at += 64 * 1024) {
            ASSERT_TRUE(sender.put(film.rest.substr(at, 64 * 1024)));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(ServiceFixture::bodyOf(sender.answer()), "got " + std::to_string(9 * kMiB));
        EXPECT_TRUE(isPattern(storedOf("parent01")));
    }
#endif
}

// A reader far above the floor is never closed as slow, though the kernel
// lets the writer write again only once a good part of its send buffer
// (megabytes, for a reader that leaves a small window) has gone, which takes
// this reader several stretches of progressSeconds: what the reader takes is
// judged, not how often the writer wakes.
TEST_F(ServiceTransfersTest, AReaderAboveTheFloorIsNeverClosedHoweverSeldomItsWriterWakes)
{
    ServiceLimits limits;
    limits.progressSeconds = 1;
    limits.progressBytes = 16 * 1024; // a fortieth of what the reader takes
    start(limits, 12 * kMiB);
    PeerConnection reader("127.0.0.2", port_);
    const int small = 16 * 1024;
    setsockopt(reader.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    ASSERT_TRUE(reader.put("GET /file HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    // 64 KiB each 100 ms at most, until 3 MiB have come (or the connection closed).
    std::vector<char> piece(64 * 1024);
    size_t got = 0;
    ssize_t n = 0;
    while (got < 3 * kMiB && (n = ::recv(reader.fd(), piece.data(), piece.size(), 0)) > 0) {
        got += size_t(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(got, 3 * kMiB) << "the reply ended early";
    EXPECT_EQ(http_->counters().slowRepliesClosed, 0);
}

// The victims: a signed-in user's film (spooled), photo (a body in memory) and
// download, each begun, then met by the callers, then finished; each arrives
// whole and, uploaded, is stored whole. The callers: anonymous films, trickling
// (held) forms, held places and other users' films, from the victim's address
// or from others, each as many as its bound takes and one more.
TEST_F(ServiceTransfersTest, ASignedInUsersTransfersArriveWholeWhateverOthersSend)
{
    ServiceLimits limits;
    limits.connections = 24;
    limits.connectionsPerPeer = 12;
    limits.signedInConnections = 6; // an anonymous share of 18
    limits.headerSeconds = 600; // held heads stay held, however slow the machine
    limits.progressSeconds = 600; // held bodies stay held: here the bounds of room alone are tried
    limits.progressBytes = 0;
    limits.bufferedBodyBytes = 8 * kMiB;
    limits.bufferedBodyBytesPerPeer = 4 * kMiB;
    limits.bufferedBodyBytesPerUser = 6 * kMiB;
    limits.spooledBodyBytes = 17 * kMiB;
    limits.spooledBytes = 48 * kMiB;
    limits.spooledBytesPerPeer = 24 * kMiB;
    limits.spooledBytesPerUser = 20 * kMiB;
    limits.anonymousSpooledBytes = 40 * kMiB;
    constexpr size_t kFilm = 16 * kMiB, kPhoto = 3 * kMiB, kDownload = 8 * kMiB;
    const std::string victimAddress = "127.0.0.2";
    const auto others = [](int count) {
        std::vector<std::string> addresses;
        for (int i = 0; i < count; ++i)
            addresses.push_back("127.0.1." + std::to_string(10 + i));
        return addresses;
    };

    struct Callers {
        const char* what;
        std::function<void(bool sameAddress)> come;
    };
    const Callers callers[] = {
        {"anonymous films",
            [&](bool same) {
                // Each just within an equal share: the victim's film is the largest.
                const Upload film = upload("", 9 * kMiB, kMiB);
                for (const auto& from : same ? std::vector<std::string>{victimAddress} : others(4))
                    hold(from, film.head + film.first);
            }},
        {"trickling forms",
            [&](bool same) {
                const auto form = [](size_t length, size_t sent) {
                    return "POST /form HTTP/1.1\r\nHost: x\r\nContent-Type: "
                           "application/x-www-form-urlencoded\r\n"
                           "Content-Length: "
                        + std::to_string(length) + "\r\n\r\na=" + std::string(sent - 2, 'a');
                };
                if (same)
                    hold(victimAddress, form(4 * kMiB, 2 * kMiB));
                else
                    for (const auto& from : others(4))
                        hold(from, form(2 * kMiB, 3 * kMiB / 2));
            }},
        {"held places",
            [&](bool same) {
                if (same)
                    for (int i = 0; i < 12; ++i)
                        holdPlace(victimAddress);
                else
                    for (const auto& from : others(20))
                        holdPlace(from);
            }},
        {"other users' films",
            [&](bool same) {
                int user = 0;
                for (const auto& from : same ? std::vector<std::string>{victimAddress} : others(4)) {
                    const Upload film = upload("other" + std::to_string(++user), 9 * kMiB, kMiB);
                    hold(from, film.head + film.first);
                }
            }},
    };
    enum class Victim { Film, Photo, Download };
    for (const Victim victim : {Victim::Film, Victim::Photo, Victim::Download})
        for (const Callers& caller : callers)
            for (const bool same : {true, false}) {
                const char* name = victim == Victim::Film ? "film"
                    : victim == Victim::Photo             ? "photo"
                                                          : "download";
                SCOPED_TRACE(std::string("a signed-in ") + name + " against " + caller.what
                    + (same ? " from its address" : " from other addresses"));
                held_.clear();
                if (http_)
                    http_->stop();
                start(limits, kDownload);
                PeerConnection own(victimAddress, port_, 60);
                std::string whole;
                if (victim == Victim::Download) {
                    ASSERT_TRUE(own.put("GET /file?user=parent01 HTTP/1.1\r\nHost: x\r\n\r\n"));
                    std::string first(kMiB, '\0');
                    size_t got = 0;
                    while (got < first.size()) {
                        const ssize_t n = ::recv(own.fd(), first.data() + got, first.size() - got, 0);
                        ASSERT_GT(n, 0) << "cut before the callers came";
                        got += static_cast<size_t>(n);
                    }
                    const size_t headEnd = first.find("\r\n\r\n");
                    ASSERT_NE(headEnd, std::string::npos);
                    caller.come(same);
                    whole = first.substr(headEnd + 4);
                    std::vector<char> piece(64 * 1024);
                    while (whole.size() < kDownload) {
                        const ssize_t n = ::recv(own.fd(), piece.data(), piece.size(), 0);
                        if (n <= 0)
                            break;
                        whole.append(piece.data(), static_cast<size_t>(n));
                    }
                    EXPECT_EQ(whole.size(), kDownload) << "the download was cut";
                    EXPECT_TRUE(isPattern(whole)) << "the download arrived changed";
                    continue;
                }
                const size_t size = victim == Victim::Film ? kFilm : kPhoto;
                const Upload mine = upload("parent01", size, size / 2);
                ASSERT_TRUE(own.put(mine.head + mine.first));
                ASSERT_TRUE(MainLoopWait::until([&] {
                    return http_->spooledBytes() + http_->bufferedBodyBytes() > 0;
                })) << "the victim's upload was never taken in";
                caller.come(same);
                own.put(mine.rest);
                const std::string answer = own.answer();
                EXPECT_EQ(ServiceFixture::bodyOf(answer), "got " + std::to_string(size))
                    << answer.substr(0, 200);
                const std::string stored = storedOf("parent01");
                EXPECT_EQ(stored.size(), size) << "what was stored";
                EXPECT_TRUE(isPattern(stored)) << "what was stored is changed";
            }
}

} // namespace servicetransfers
