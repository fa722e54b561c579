// The desktop window under a virtual X display: a mouse click reaches a button
// as a tap, and the window saves what it shows.
#include "platform/foundation/AppPaths.h"
#include "platform/ui/Image.h"

#include "ChildProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace childprogram;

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
