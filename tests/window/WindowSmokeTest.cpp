// The desktop window under a virtual X display: a mouse click reaches a button
// as a tap, and the window saves what it shows.
#include "platform/foundation/AppPaths.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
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

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int stdoutFd = -1)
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

} // namespace

TEST(DesktopWindow, ClickBecomesATapUnderAVirtualDisplay)
{
    const std::string xvfb = findOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const fs::path program = fs::path(HS_BUILD_RESOURCE_DIR).parent_path() / "tools" / "app" / "homeschool";
    ASSERT_TRUE(fs::exists(program)) << program;

    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t server = spawn(
        {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1200x24", "-nolisten", "tcp"}, {});
    close(fds[1]);
    ASSERT_GT(server, 0);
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
    kill(server, SIGTERM);
    waitFor(server, 10);
    EXPECT_EQ(status, 0) << "the click did not become a tap on the button";

    const platform::ImagePtr image = platform::Image::fromFile(shot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
}
