#include "DesktopWindow.h"

#include "AppLauncher.h"
#include "DesktopInput.h"
#include "SdlWindowLibrary.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopWake.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/OverlayPainter.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Draws the window again where it changed (its whole picture when `region` is
// nullopt): only that part is drawn and sent to the texture, the rest of which
// still holds the last frame.
void present(const SdlWindowLibrary& sdl, SDL_Renderer* renderer, SDL_Texture* texture, const Window& window,
    const std::optional<Rect>& region)
{
    const ViewRenderer::Pixels pixels = region ? ViewRenderer::renderWindowRegion(window, *region, 2)
                                               : ViewRenderer::renderPixels(window, 2);
    if (pixels.argb.empty())
        return;
    const SDL_Rect place{pixels.x, pixels.y, pixels.width, pixels.height};
    sdl.updateTexture(texture, region ? &place : nullptr, pixels.argb.data(), pixels.width * 4);
    sdl.renderClear(renderer);
    sdl.renderCopy(renderer, texture, nullptr, nullptr);
    sdl.renderPresent(renderer);
}

void pushMouse(const SdlWindowLibrary& sdl, Uint32 type, int x, int y, Uint32 windowId)
{
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    sdl.pushEvent(&e);
}

bool isNamed(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// The window systems to try: X and Wayland, each only where its display is
// named. Left to itself SDL falls back to a driver that draws nowhere, and the
// program would run on unseen. A driver the user chose is kept.
std::string videoDrivers()
{
    if (isNamed("SDL_VIDEODRIVER"))
        return std::getenv("SDL_VIDEODRIVER");
    std::string drivers;
    if (isNamed("DISPLAY"))
        drivers = "x11";
    if (isNamed("WAYLAND_DISPLAY"))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

int noDisplay(const std::string& why)
{
    std::fprintf(stderr,
        "no display found: %s; run it on a desktop, or with --headless SCENARIO for the walks\n",
        why.c_str());
    return 1;
}

// The displays named in the environment, for the message when none answers.
std::string namedDisplays()
{
    std::string names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!isNamed(variable))
            continue;
        names += names.empty() ? "" : " and ";
        names += std::string(variable) + "=" + std::getenv(variable);
    }
    return names;
}

} // namespace

int DesktopWindow::run(const Options& options)
{
    const std::string drivers = videoDrivers();
    if (drivers.empty())
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    std::string missing;
    const SdlWindowLibrary* library = SdlWindowLibrary::load(missing);
    if (!library) {
        std::fprintf(stderr, "cannot open a window: %s\n", missing.c_str());
        return 1;
    }
    const SdlWindowLibrary& sdl = *library;
    // The environment outweighs a hint of normal priority (an empty variable too).
    setenv(SDL_HINT_VIDEODRIVER, drivers.c_str(), 1);
    if (sdl.init(SDL_INIT_VIDEO) != 0) {
        const std::string named = namedDisplays();
        return noDisplay((named.empty() ? std::string("no video driver answered") : "cannot reach " + named)
            + " (" + sdl.getError() + ")");
    }
    const Rect screen = Screen::mainScreen().bounds();
    const double scale = options.scale > 0 ? options.scale : 1;
    const int width = int(std::lround(screen.width() * scale));
    const int height = int(std::lround(screen.height() * scale));
    SDL_Window* sdlWindow
        = sdl.createWindow("家校通", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = sdlWindow ? sdl.createRenderer(sdlWindow, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot open a window: %s\n", sdl.getError());
        if (sdlWindow)
            sdl.destroyWindow(sdlWindow);
        sdl.quit();
        return 1;
    }
    sdl.setHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A long composition comes whole (SDL_TEXTEDITING_EXT), not cut at the event's 32 bytes.
    sdl.setHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_Texture* texture = sdl.createTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
        int(screen.width() * 2), int(screen.height() * 2));
    sdl.startTextInput();

    std::shared_ptr<Window> window = options.smoke ? AppLauncher::launchSmokeScreen() : AppLauncher::launch();
    int status = 0;
    DesktopInput input(sdl, scale);
    bool running = window != nullptr;
    if (!window) {
        std::fprintf(stderr, "the application made no window\n");
        status = 1;
    }
    int smokeStage = options.smoke ? 0 : -1;
    const Uint32 windowId = sdl.getWindowID(sdlWindow);
    FrameDamage::Frame lastFrame;
    const Window* lastWindow = nullptr;
    // A task posted to the main loop (a reply from the network thread, a
    // worker's result) wakes the loop with an event of its own; one such event
    // waits in the queue at a time.
    auto wakePending = std::make_shared<std::atomic<bool>>(false);
    RunLoopWake::setHandler([&sdl, wakePending] {
        if (wakePending->exchange(true))
            return;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        sdl.pushEvent(&wake);
    });

    while (running) {
        // Whatever became key (the app may replace its window) is what shows.
        if (auto key = Application::sharedApplication().keyWindow())
            window = key;
        SDL_Event e;
        bool changed = false;
        bool exposed = false;
        // At rest the loop sleeps until an event, a posted task or the main
        // loop's next timer; the smoke run steps through its stages turn by
        // turn, so it never sleeps long.
        bool pending = sdl.pollEvent(&e);
        if (!pending) {
            const double timer = RunLoopWake::secondsUntilNextTimer();
            // A timer already due (it fell due after the last turn) waits for nothing:
            // SDL reads a negative wait as one without end.
            const int wait = smokeStage >= 0 ? 15
                : std::isinf(timer)          ? -1
                                             : int(std::ceil(std::clamp(timer, 0.0, 3600.0) * 1000));
            pending = wait != 0 && sdl.waitEventTimeout(&e, wait);
        }
        for (; running && pending; pending = sdl.pollEvent(&e)) {
            changed = true;
            switch (e.type) {
            case SDL_USEREVENT:
                wakePending->store(false);
                changed = false;
                break;
            case SDL_WINDOWEVENT:
                // Shown, uncovered or resized: the frame is drawn again.
                changed = false;
                exposed = exposed || e.window.event == SDL_WINDOWEVENT_EXPOSED
                    || e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED
                    || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
                break;
            case SDL_QUIT:
                running = false;
                break;
            default:
                input.handle(e, *window);
                break;
            }
        }
        changed = RunLoop::main().runOnce(0) || changed;
        RunLoop::main().runUntilIdle();
        // Draw where what shows changed (FrameDamage: views moved, restyled,
        // retitled or asking to be drawn again), the whole window when it was
        // shown, uncovered or replaced; a turn that changed nothing draws
        // nothing. What moves by itself (an animated picture, a countdown)
        // moves by a main-loop timer, whose turn is such a change, and is drawn
        // alone.
        if (changed || exposed || smokeStage >= 0) {
            window->layoutIfNeeded();
            FrameDamage::Frame frame = FrameDamage::capture(*window);
            const bool whole = window.get() != lastWindow || exposed;
            const std::optional<Rect> region
                = whole ? std::nullopt : FrameDamage::changed(lastFrame, frame, *window);
            if (whole || !region || !region->isEmpty()) {
                present(sdl, renderer, texture, *window, region);
                lastFrame = std::move(frame);
                lastWindow = window.get();
            }
        }
        // The input method's candidates stand beside the caret as it now shows.
        input.tellCaret();

        if (smokeStage == 0) {
            auto view = ScenarioRunner::findText(*window, "点我");
            if (!view) {
                std::fprintf(stderr, "smoke: the button does not show\n");
                status = 1;
                running = false;
            } else {
                const Rect r = view->convertRectToView(view->bounds(), nullptr);
                const int x = int(r.midX() * scale), y = int(r.midY() * scale);
                pushMouse(sdl, SDL_MOUSEBUTTONDOWN, x, y, windowId);
                pushMouse(sdl, SDL_MOUSEBUTTONUP, x, y, windowId);
                smokeStage = 1;
            }
        } else if (smokeStage >= 1 && ++smokeStage > 3) {
            if (!ScenarioRunner::findText(*window, "已点击")) {
                std::fprintf(stderr, "smoke: the click did not reach the button\n");
                status = 1;
            }
            if (!options.screenshot.empty() && !ViewRenderer::writePNG(*window, options.screenshot)) {
                std::fprintf(stderr, "smoke: cannot write %s\n", options.screenshot.c_str());
                status = 1;
            }
            running = false;
        }
    }
    RunLoopWake::setHandler({});
    sdl.stopTextInput();
    sdl.destroyTexture(texture);
    sdl.destroyRenderer(renderer);
    sdl.destroyWindow(sdlWindow);
    sdl.quit();
    return status;
}
