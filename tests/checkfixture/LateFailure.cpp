// A test program of the shared main (tests/TestMain.cpp), for the check's own
// tests (check-fixture): each suite's one case passes, and leaves behind what
// runs after it: a task on the main loop, a background worker whose reply comes
// later, a timer due later, an HTTP transfer, a page with the page renderer, a
// PDF being drawn, a helper process that crashes after the case; and what no
// registry of the program counts: a thread of its own, a child process, a
// grandchild that leaves the process group, an open web socket, a voice
// playing, a static object's destructor, a thread started from a long-lived
// one; and what the process still holds: a file, a pipe, an inotify, an
// eventfd, an armed timer, an SQLite connection inside a transaction, an armed
// alarm. What that raises after the case must fail the case (the shared main
// settles after every case), or the program when it comes after GoogleTest's
// result; what cannot be waited for, or is still held, fails it, named. The
// same held and let go in time, or kept by the platform, passes.
#include "clients/chat/Decapsulator.h"
#include "clients/chat/Encapsulator.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/PdfDrawing.h"
#include "platform/web/PageRenderer.h"
#include "support/LoopbackWebSocketServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

bool leavesATaskAfterTheResult = false;

// Torn down after the shared main's own environment (the last added is torn
// down first): the task it leaves runs only after GoogleTest wrote its result.
class LeavesAFailingTaskAfterTheResult : public testing::Environment {
    void TearDown() override
    {
        if (leavesATaskAfterTheResult)
            platform::RunLoop::main().post([] { ADD_FAILURE() << "a reply after GoogleTest's result"; });
    }
};

testing::Environment* const afterTheResult
    = testing::AddGlobalTestEnvironment(new LeavesAFailingTaskAfterTheResult);

// A static object whose destructor, at the program's exit, fails an
// expectation, once its case asked for it.
bool failsAtExit = false;
struct FailsInItsDestructor {
    ~FailsInItsDestructor()
    {
        if (failsAtExit)
            ADD_FAILURE() << "a static object's destructor at exit";
    }
} failingAtExit;

// The program's own command, to run as a child: a shell that says FAILED after
// `seconds` and exits failing.
const char* const kFailsLater = "sleep %s; echo FAILED: a child of the case, after it; exit 1";

std::vector<std::string> failingShell(const std::string& seconds)
{
    char command[128];
    std::snprintf(command, sizeof command, kFailsLater, seconds.c_str());
    return {"/bin/sh", "-c", command};
}

pid_t spawn(const std::vector<std::string>& words)
{
    std::vector<char*> arguments;
    for (const auto& word : words)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0 ? pid : -1;
}

// A worker's task that ends `seconds` after the case, then posts its reply.
void replyFromAWorkerAfter(double seconds, std::function<void()> reply)
{
    platform::dispatchBackground([seconds, reply = std::move(reply)] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        platform::RunLoop::main().post(reply);
    });
}

// A port on this machine that takes connections and never answers: a
// transfer to it ends when its time is up. Open until the program ends.
int silentPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

// A helper program of the case's own (a shell script), kept until the program ends.
std::string standInHelper(const std::string& name, const std::string& body)
{
    const auto path = std::filesystem::temp_directory_path()
        / ("hs-fixture-" + name + "-" + std::to_string(::getpid()));
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    static std::vector<std::filesystem::path> made;
    made.push_back(path);
    static const auto removed = std::shared_ptr<void>(nullptr, [](void*) {
        for (const auto& file : made)
            std::filesystem::remove(file);
    });
    return path.string();
}

// Asks the page renderer about a page whose owner lives on past the case.
void askThePageRenderer(platform::PageRenderer::Answer answer)
{
    static const auto owner = std::make_shared<int>(0);
    platform::PageRenderer::shared().ask({"<p>late</p>", "", 320, 480}, owner, std::move(answer));
}

// Draws a PDF whose drawing lives on past the case (dropping it would cancel it).
void drawAPdf(platform::PdfDrawing::Done done)
{
    static std::vector<std::shared_ptr<platform::PdfDrawing>> drawings;
    drawings.push_back(platform::PdfDrawing::start("/nonexistent/late.pdf", 100, std::move(done)));
}

// Starts a long-lived thread (kept by its id, idle for good once it has
// started its own) that starts a thread of its own running `body`; returns once
// that thread runs. The new thread carries the long-lived one's name.
void startFromALongLivedThread(std::function<void()> body)
{
    auto started = std::make_shared<std::promise<void>>();
    auto running = started->get_future();
    std::thread([body = std::move(body), started]() mutable {
        platform::LongLived::nameLongLivedThread("hs-fixture-keep");
        std::thread(std::move(body)).detach();
        started->set_value();
        for (;;)
            ::pause();
    }).detach();
    running.wait();
}

} // namespace

// What passes after the case, whenever it comes, leaves the entry passed.
TEST(LateTask, RunsAfterTheCase)
{
    platform::RunLoop::main().post([] { SUCCEED(); });
    replyFromAWorkerAfter(0.2, [] { SUCCEED(); });
    platform::RunLoop::main().postAfter(0.2, [] { SUCCEED(); });
}

TEST(LateWorkerReply, FailsAfterTheCase)
{
    replyFromAWorkerAfter(0.2, [] { ADD_FAILURE() << "a worker's late reply"; });
}

TEST(LateTimer, FailsAfterTheCase)
{
    platform::RunLoop::main().postAfter(0.2, [] { ADD_FAILURE() << "a late timer's expectation"; });
}

// Due far past the bound: never waited for, and named.
TEST(TimerPastTheBound, LeftScheduled)
{
    platform::RunLoop::main().postAfter(3600, [] { });
}

// A worker whose task outlasts the bound.
TEST(WorkerPastTheBound, LeftRunning)
{
    platform::dispatchBackground([] { std::this_thread::sleep_for(std::chrono::hours(1)); });
}

TEST(LateExpect, FailsAfterTheCase)
{
    platform::RunLoop::main().post([] { ADD_FAILURE() << "a late reply's expectation"; });
}

TEST(LateEscape, ThrowsAfterTheCase)
{
    platform::RunLoop::main().post([] { throw std::runtime_error("a late reply that throws"); });
}

TEST(LateAfterTheResult, FailsAfterGoogleTestsEnd)
{
    leavesATaskAfterTheResult = true;
}

// A transfer the case started, whose failure comes when its time is up.
TEST(LateHttpReply, FailsAfterTheCase)
{
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(silentPort()) + "/late";
    request.timeoutSeconds = 0.5;
    auto operation = std::make_shared<platform::HttpRequestOperation>(request);
    operation->setCompletionBlockWithSuccess(
        [](const auto&, const auto&) { ADD_FAILURE() << "a late HTTP reply's expectation"; },
        [](const auto&, const auto&) { ADD_FAILURE() << "a late HTTP reply's expectation"; });
    operation->start();
}

// The page renderer's answer comes from a thread of the program's own.
TEST(LateRendererReply, FailsAfterTheCase)
{
    askThePageRenderer([](auto) { ADD_FAILURE() << "a late page renderer's answer"; });
}

TEST(LatePdfReply, FailsAfterTheCase)
{
    drawAPdf([](auto) { ADD_FAILURE() << "a late PDF drawing's reply"; });
}

// A page renderer that crashes once the case has ended: its page's answer
// passes, the crash does not.
TEST(LateRendererCrash, CrashesAfterTheCase)
{
    platform::PageRenderer::setProgramForTests(
        standInHelper("renderer", "echo ready; read head; sleep 0.3; kill -ABRT $$"));
    askThePageRenderer([](auto) { SUCCEED(); });
}

TEST(LatePdfHelperCrash, CrashesAfterTheCase)
{
    platform::PdfDrawing::setProgramForTests(standInHelper("pdf-pages", "sleep 0.3; kill -ABRT $$"));
    drawAPdf([](auto) { SUCCEED(); });
}

// A thread no registry counts, which fails an expectation itself two seconds
// after the case.
TEST(LateDetachedThread, FailsAfterTheCase)
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ADD_FAILURE() << "a detached thread's expectation";
    }).detach();
}

// The same thread, posting its failure to the main loop instead.
TEST(LateThreadPost, FailsAfterTheCase)
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        platform::RunLoop::main().post([] { ADD_FAILURE() << "a detached thread's posted expectation"; });
    }).detach();
}

// A forked child that says FAILED and fails after the case; nobody waits for it.
TEST(LateForkedChild, FailsAfterTheCase)
{
    const auto words = failingShell("2");
    if (::fork() == 0) {
        std::vector<char*> arguments;
        for (const auto& word : words)
            arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
}

// The same, started by posix_spawn.
TEST(LateSpawnedChild, FailsAfterTheCase)
{
    EXPECT_GT(spawn(failingShell("2")), 0);
}

// A grandchild in a session of its own, which says FAILED after the program
// ended: the child that started it was waited for, so the program holds no
// child; the process group it ran in is not the grandchild's.
TEST(LateGrandchild, FailsAfterTheProgram)
{
    const pid_t child
        = spawn({"/bin/sh", "-c", "setsid /bin/sh -c '" + std::string(failingShell("3")[2]) + "' &"});
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A web socket left open, whose server sends a message after the case, which
// fails in its callback.
TEST(LateWebSocketMessage, FailsAfterTheCase)
{
    static testsupport::LoopbackWebSocketServer* const server = new testsupport::LoopbackWebSocketServer;
    static auto* const socket = new platform::WebSocket(server->url());
    socket->onOpen = [] { platform::RunLoop::main().postAfter(0.3, [] { server->send("late"); }); };
    socket->onMessage
        = [](const std::string& text) { ADD_FAILURE() << "a late web-socket message: " << text; };
    socket->open();
}

// The chat voice player, whose end is told on its thread after the case.
TEST(LateVoiceEnd, FailsAfterTheCase)
{
    struct Listener : hs::DecapsulatingDelegate {
        void decapsulatingAndPlayingOver(hs::Decapsulator&) override
        {
            ADD_FAILURE() << "the voice player's end, after the case";
        }
    };
    const std::string path = hs::Encapsulator::defaultFileName();
    auto writer = hs::Encapsulator::initWithFileName(path);
    writer->prepareForEncapsulating();
    const std::vector<std::int16_t> second(8000, 0);
    writer->inputPCMDataFromBuffer(
        reinterpret_cast<const std::uint8_t*>(second.data()), static_cast<std::uint32_t>(second.size() * 2));
    writer->stopEncapsulating(false);
    writer->waitUntilFinished();
    static const auto listener = std::make_shared<Listener>();
    static const auto reader = hs::Decapsulator::initWithFileName(path);
    reader->setDelegate(listener);
    reader->play();
}

TEST(LateStaticDestructor, FailsAtExit)
{
    failsAtExit = true;
}

// What a case leaves open, each kind on its own: the program's end names it.
TEST(LeftOpenFile, WritesAndNeverCloses)
{
    std::FILE* file = std::fopen((platform::AppPaths::home() + "/left-open.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("written, never flushed", file);
}

TEST(LeftPipe, NeverClosed)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
}

TEST(LeftInotify, WatchingTheHome)
{
    const int fd = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_GE(::inotify_add_watch(fd, platform::AppPaths::home().c_str(), IN_CREATE), 0);
}

TEST(LeftEventfd, NeverClosed)
{
    EXPECT_GE(::eventfd(3, EFD_CLOEXEC), 0);
}

TEST(LeftTimerfd, ArmedForAnHour)
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    itimerspec due{};
    due.it_value.tv_sec = 3600;
    EXPECT_EQ(::timerfd_settime(fd, 0, &due, nullptr), 0);
}

TEST(LeftDatabase, InsideATransaction)
{
    static auto* const database = new hs::SqliteDatabase(platform::AppPaths::home() + "/left.db");
    ASSERT_TRUE(database->open());
    ASSERT_TRUE(database->executeUpdate("CREATE TABLE notes (text TEXT)"));
    ASSERT_TRUE(database->executeUpdate("BEGIN"));
    ASSERT_TRUE(database->executeUpdate("INSERT INTO notes VALUES ('never committed')"));
}

// An in-memory database holds no file: only the connection's own count sees it.
TEST(LeftMemoryDatabase, NeverClosed)
{
    static auto* const database = new hs::SqliteDatabase(":memory:");
    ASSERT_TRUE(database->open());
}

TEST(LeftAlarm, ArmedForAnHour)
{
    ::alarm(3600);
}

// A long-lived thread (kept by its id) starts a thread of its own, which
// carries its name and fails two seconds after the case.
TEST(LateThreadOfALongLivedOne, FailsAfterTheCase)
{
    startFromALongLivedThread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ADD_FAILURE() << "a thread started from a long-lived one";
    });
}

// The controls: each kind held and let go, by the case or by a worker soon
// after it, or kept by the platform for good, passes.
TEST(HeldAndLetGo, PassesWhateverItHeldOnceLetGo)
{
    const std::string home = platform::AppPaths::home();
    {
        hs::SqliteDatabase database(home + "/closed.db");
        ASSERT_TRUE(database.open());
        ASSERT_TRUE(database.inTransaction([&] { return database.executeUpdate("CREATE TABLE t (x)"); }));
    }
    ::alarm(3600);
    ::alarm(0);
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(inotify, home.c_str(), IN_CREATE);
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    itimerspec due{};
    due.it_value.tv_sec = 3600;
    ::timerfd_settime(timer, 0, &due, nullptr);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* file = std::fopen((home + "/closed.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Closed by a worker after the case: the program's end waits for it.
    replyFromAWorkerAfter(0.3, [=] {
        for (const int fd : {inotify, timer, ends[0], ends[1]})
            ::close(fd);
        std::fclose(file);
    });
    // Kept by the platform for good, as an I/O loop's own.
    const int kept = ::eventfd(0, EFD_CLOEXEC);
    platform::LongLived::keepDescriptor(kept);
    // A long-lived thread's own thread that ends soon after the case.
    startFromALongLivedThread([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
}
