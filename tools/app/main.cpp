// The program: the phone's screen in a desktop window, or (--headless) a
// scenario run against the screens without a display.
//
//   homeschool                          the window (320 × 568 points)
//   homeschool --scale 2                the window at two pixels a point
//   homeschool --headless SCENARIO [--out DIR]   run the steps from a fresh home
//                                       ($HS_APP_HOME keeps one), save screenshots
//   homeschool --smoke [--screenshot FILE]   click a test button in the window, save, quit
//   homeschool --print-config           the server configuration in force (secrets masked)
//   --server-entries FILE, --server kName=URL (repeatable, with any of the above)
//                                       replace entries of the server table first
//   homeschool --first-frame            launch from a fresh home, draw the first frame
//                                       once without a display, print its time, quit
//   --signed-in (with the window or --headless)  start as a user who signed in before
//   --photos DIR (with the window or --headless)  the photo library also shows DIR's pictures
//   --no-microphone (with --headless)   the walk has no microphone (else it hears a tone)
//
// One program at a time on a home: a second start on the home of one still
// running says so and ends with status 3. Closing the window (or a walk's end)
// ends the program at once: transfers in flight are aborted (ProgramEnd).
#include "AppLauncher.h"
#include "DesktopWindow.h"
#include "LaunchFlags.h"
#include "ServerEntries.h"

#include "core/ServerConfig.h"
#include "platform/audio/AudioHardware.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/StandInDrawers.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/OpenedUrlNotice.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Window.h"
#include "shell/ProgramEnd.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace hs;

namespace {

int usage()
{
    std::fputs("usage: homeschool [--scale N] | --headless SCENARIO [--out DIR] | "
               "--smoke [--screenshot FILE] | --print-config | --first-frame; [--signed-in] "
               "[--photos DIR] [--no-microphone] [--server-entries FILE] [--server kName=URL]...\n",
        stderr);
    return 2;
}

// A sanitized build checks for leaks here, once the walk's replies have landed,
// and not at exit: there the check stops the threads while static destructors
// end some of them, and a thread ending under its tracer crashes it on a loaded
// machine. (Nothing waits for the background workers: a lookup among them may
// wait for the main loop.)
void checkLeaksWhileIdle()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

// A second program on the same home would write the same stores beside the
// first: it says so and does not start.
constexpr int kHomeInUse = 3;
bool claimHome()
{
    std::string refusal;
    if (platform::AppPaths::claimHome(refusal))
        return true;
    std::fprintf(stderr, "homeschool: %s\n", refusal.c_str());
    return false;
}

// The program ends at once, whatever is in flight (ProgramEnd): transfers are
// aborted, and an outbox keeps what it holds for the next start.
void settleBeforeExit()
{
    hs::ProgramEnd::finish();
}

int runHeadless(const std::string& scenario, const std::string& out, bool signedIn, bool microphone)
{
    // A scenario starts from a fresh install, thrown away at its end, unless a
    // home was chosen.
    if (!std::getenv("HS_APP_HOME")) {
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        platform::FileSystem::setFlushesToDisk(false);
    }
    if (!claimHome())
        return kHomeInUse;
    if (signedIn)
        LaunchFlags::markSignedIn();
    platform::RunLoop::main().useManualClock(true);
    // A walk hears a steady tone in place of a microphone, whatever the machine
    // has, unless it walks a device without one.
    platform::AudioHardware::setInput(platform::AudioHardware::SourceFactory(
        [microphone](const platform::PcmFormat& format) -> std::shared_ptr<platform::AudioSource> {
            if (!microphone)
                return nullptr;
            return platform::GeneratorAudioSource::tone(440, 0.25, format);
        }));
    if (!AppLauncher::launch()) {
        std::fputs("the application made no window\n", stderr);
        return 1;
    }
    platform::ScenarioRunner runner(out);
    runner.setOpener(&AppLauncher::openScreen);
    const platform::ScenarioRunner::Result result = runner.runFile(scenario);
    // A scenario may end while typing: the keyboard lets go of its input with
    // the screens, before the animations it would start on the way down go too.
    settleBeforeExit();
    for (const auto& file : result.screenshots)
        std::printf("screenshot %s\n", file.c_str());
    if (!result.ok)
        std::fprintf(stderr, "scenario failed: %s\n", result.message.c_str());
    else
        std::printf("scenario passed: %zu screenshot(s)\n", result.screenshots.size());
    // The walk's verdict stands in the log before the leak check runs, so a fault
    // of the checker itself is told apart from a failed walk.
    std::fflush(stdout);
    checkLeaksWhileIdle();
    return result.ok ? 0 : 1;
}

// What a launch costs up to the first picture (bench/FrameBench runs this).
int runFirstFrame()
{
    if (!std::getenv("HS_APP_HOME"))
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    if (!claimHome())
        return kHomeInUse;
    auto window = AppLauncher::launch();
    if (!window) {
        std::fputs("the application made no window\n", stderr);
        return 1;
    }
    const platform::ViewRenderer::Pixels pixels = platform::ViewRenderer::renderPixels(*window, 2);
    std::printf("first frame %dx%d after %.1f ms of processor time\n", pixels.width, pixels.height,
        1000.0 * double(std::clock()) / CLOCKS_PER_SEC);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::RunLoop::main().bindToCurrentThread();
    platform::StandInDrawers::install();
    std::string headless, out = "screenshots";
    DesktopWindow::Options window;
    bool signedIn = false, printConfig = false, microphone = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--print-config") {
            printConfig = true;
        } else if (arg == "--server-entries" || arg == "--server") {
            const char* v = value();
            if (!v)
                return usage();
            std::string error;
            if (!(arg == "--server" ? ServerEntries::apply(v, error) : ServerEntries::applyFile(v, error))) {
                std::fprintf(stderr, "homeschool: %s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--headless") {
            const char* v = value();
            if (!v)
                return usage();
            headless = v;
        } else if (arg == "--out") {
            const char* v = value();
            if (!v)
                return usage();
            out = v;
        } else if (arg == "--scale") {
            const char* v = value();
            if (!v)
                return usage();
            window.scale = std::atof(v);
        } else if (arg == "--first-frame") {
            return runFirstFrame();
        } else if (arg == "--photos") {
            const char* v = value();
            if (!v)
                return usage();
            platform::ImagePickerController::setLibraryFolder(v);
        } else if (arg == "--signed-in") {
            signedIn = true;
        } else if (arg == "--no-microphone") {
            microphone = false;
        } else if (arg == "--smoke") {
            window.smoke = true;
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v)
                return usage();
            window.screenshot = v;
        } else {
            return usage();
        }
    }
    if (printConfig) {
        std::fputs(ServerConfig::describeMasked().c_str(), stdout);
        return 0;
    }
    // Films and the store's product pages load at once: there is no network or
    // store behind the stand-ins.
    platform::MoviePlayerController::setLoadsAutomatically(true);
    platform::StoreProductViewController::setAnswersAutomatically(true);
    // A number called or texted, or a page opened, shows in the window.
    platform::OpenedUrlNotice::install();
    if (!headless.empty())
        return runHeadless(headless, out, signedIn, microphone);
    if (!claimHome())
        return kHomeInUse;
    if (signedIn)
        LaunchFlags::markSignedIn();
    // The window's device has a camera (it draws its shots).
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, true);
    const int status = DesktopWindow::run(window);
    settleBeforeExit();
    return status;
}
