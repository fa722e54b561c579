// The desktop window under a virtual X display: a mouse click reaches a button
// as a tap, and the window saves what it shows.
#include "platform/foundation/AppPaths.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int stdoutFd = -1,
    int stderrFd = -1)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra variables replace those of the same name.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& x : extraEnv)
            replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced)
            envStrings.push_back(entry);
    }
    for (const auto& e : extraEnv)
        envStrings.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    if (stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a child for at most `seconds`; kills it when it does not end.
int waitFor(pid_t pid, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a child this test started however the test ends (a failed assertion
// returns early): left running, it would hold the test's output open.
struct EndsWithTheTest {
    pid_t pid;
    ~EndsWithTheTest()
    {
        if (pid > 0 && kill(pid, SIGTERM) == 0)
            waitFor(pid, 10);
    }
};

fs::path programPath()
{
    return fs::path(HS_BUILD_RESOURCE_DIR).parent_path() / "tools" / "app" / "homeschool";
}

// What a child writes to the pipe until it closes it, or until `seconds` have
// passed (a program that runs on keeps it open).
std::string readUntilClosed(int fd, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string text;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

} // namespace

// Without a display the program says so in one line, names what to do and
// ends with its failing status, 1, instead of running on with a window nobody
// sees. Its output is the test's too (the check reads a sanitizer's report
// there); a sanitizer that stops it ends it with another status.
TEST(DesktopWindow, WithoutADisplayTheProgramSaysSoAndExits)
{
    const fs::path program = programPath();
    ASSERT_TRUE(fs::exists(program)) << program;
    struct Case {
        const char* what;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {"no display named", {"DISPLAY=", "WAYLAND_DISPLAY="}},
        // A display that is named but cannot be reached.
        {"an unreachable X display", {"DISPLAY=:7391", "WAYLAND_DISPLAY="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::vector<std::string> env = c.env;
        env.push_back("SDL_VIDEODRIVER=");
        env.push_back("ASAN_OPTIONS=detect_leaks=0:exitcode=23");
        env.push_back("HS_APP_HOME=" + platform::AppPaths::home());
        const pid_t app = spawn({program.string()}, env, -1, fds[1]);
        close(fds[1]);
        ASSERT_GT(app, 0);
        const std::string output = readUntilClosed(fds[0], 60);
        close(fds[0]);
        std::fprintf(stderr, "%s", output.c_str());
        const int status = waitFor(app, 60);
        EXPECT_NE(status, -1) << "the program did not end by itself";
        EXPECT_EQ(status, 1) << output;
        EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("runtime error: "), std::string::npos) << output;
        EXPECT_NE(output.find("no display found: "), std::string::npos) << output;
        EXPECT_NE(output.find("--headless SCENARIO"), std::string::npos) << output;
    }
}

TEST(DesktopWindow, ClickBecomesATapUnderAVirtualDisplay)
{
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path program = programPath();
    ASSERT_TRUE(fs::exists(program)) << program;

    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t server = spawn(
        {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1200x24", "-nolisten", "tcp"}, {});
    close(fds[1]);
    ASSERT_GT(server, 0);
    const EndsWithTheTest serverEnds{server};
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    ASSERT_FALSE(display.empty()) << "the virtual display did not start";

    const fs::path shot = fs::path(platform::AppPaths::tmp()) / "window-smoke.png";
    const pid_t app = spawn({program.string(), "--smoke", "--screenshot", shot.string()},
        {"DISPLAY=:" + display, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software",
            // The window system's libraries keep memory to the end; the program's own
            // leaks are checked by the headless runs.
            "ASAN_OPTIONS=detect_leaks=0", "HS_APP_HOME=" + platform::AppPaths::home()});
    ASSERT_GT(app, 0);
    const int status = waitFor(app, 120);
    EXPECT_EQ(status, 0) << "the click did not become a tap on the button";

    const platform::ImagePtr image = platform::Image::fromFile(shot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
}
