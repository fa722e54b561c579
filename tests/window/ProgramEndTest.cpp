// The program ends when asked, whatever screen it shows: a headless walk ends
// on each kind of screen, and the program's own end (its screens let go, then
// the static objects destroyed after main) finishes with a passing status;
// and a second program on the home of one still running does not start.
#include "ChildProgram.h"
#include "service/ServiceProgram.h"

#include "platform/foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <sys/file.h>

#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace childprogram;

namespace {

// Far above a walk of a few screens in a sanitized build on a loaded machine.
constexpr double kWalkAndEndBound = 400;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ProgramEnd, EndsOnEveryKindOfScreen)
{
    const fs::path program = programPath();
    ASSERT_TRUE(fs::exists(program)) << program;
    struct Case {
        const char* scenario;
        const char* screen;
    };
    const Case cases[] = {
        {"photo-browser.scenario", "the full-screen photo browser"},
        {"voice.scenario", "a voice playing"},
        {"document-preview.scenario", "a document's preview"},
        {"conversation.scenario", "a conversation with a text being typed"},
    };
    // Each walk has a service of its own (one user's sessions never meet), and
    // all walk side by side.
    struct Walk {
        const Case* what;
        std::unique_ptr<hs::ServiceProgram> service;
        fs::path root;
        pid_t pid = -1;
    };
    std::vector<Walk> walks;
    // The services start before any walk loads the machine.
    for (const Case& c : cases) {
        const fs::path root = fs::path(platform::AppPaths::tmp()) / fs::path(c.scenario).stem();
        fs::create_directories(root / "service");
        fs::create_directories(root / "home");
        walks.push_back({&c, std::make_unique<hs::ServiceProgram>((root / "service").string()), root});
        ASSERT_TRUE(walks.back().service->running()) << c.screen << ": the stand-in service did not start";
    }
    // Each program ends with the test however it ends.
    std::list<EndsWithTheTest> ends;
    for (Walk& walk : walks) {
        const int log = open((walk.root / "walk.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(log, 0);
        const fs::path scenario = fs::path(HS_QUIT_SCENARIOS) / walk.what->scenario;
        walk.pid = spawn(
            {program.string(), "--headless", scenario.string(), "--out", (walk.root / "shots").string(),
                "--server-entries", (walk.root / "service" / "client.conf").string()},
            {"HS_APP_HOME=" + (walk.root / "home").string(), "DISPLAY=", "WAYLAND_DISPLAY="}, log, log);
        close(log);
        ASSERT_GT(walk.pid, 0);
        ends.emplace_back(walk.pid);
    }
    for (Walk& walk : walks) {
        const int status = waitFor(walk.pid, kWalkAndEndBound);
        const std::string output = readFile(walk.root / "walk.log");
        SCOPED_TRACE(walk.what->screen);
        EXPECT_NE(status, -1) << "the program did not end; its log:\n" << output;
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error: "), std::string::npos) << output;
    }
}

TEST(ProgramEnd, ASecondStartOnTheHomeOfOneRunningIsRefusedNamingItsLock)
{
    const fs::path program = programPath();
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path root = fs::path(platform::AppPaths::tmp()) / "second-start";
    const fs::path home = root / "home";
    fs::create_directories(home);
    const fs::path scenario = root / "nothing.scenario";
    std::ofstream(scenario) << "# the program starts and ends\n";
    const auto start = [&](const fs::path& log) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        const pid_t pid
            = spawn({program.string(), "--headless", scenario.string(), "--out", (root / "shots").string()},
                {"HS_APP_HOME=" + home.string(), "DISPLAY=", "WAYLAND_DISPLAY="}, fd, fd);
        close(fd);
        EndsWithTheTest end{pid};
        const int status = waitFor(pid, kWalkAndEndBound);
        end.pid = -1;
        return status;
    };
    // This test holds the home's lock as a program running on it does.
    const fs::path lock = home / platform::AppPaths::kHomeLockName;
    const int held = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const int refused = start(root / "refused.log");
    const std::string told = readFile(root / "refused.log");
    EXPECT_EQ(refused, 3) << told;
    EXPECT_NE(told.find("another homeschool is running on the app's home"), std::string::npos) << told;
    EXPECT_NE(told.find(lock.string()), std::string::npos) << told;
    EXPECT_EQ(told.find("scenario passed"), std::string::npos) << "it ran beside the first: " << told;
    // Once the first has ended (its lock let go), the home is the next one's.
    close(held);
    const int started = start(root / "started.log");
    EXPECT_EQ(started, 0) << readFile(root / "started.log");
}
