#include "platform/render/ScenarioRunner.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/HelperCrashes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TypeName.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WorkInFlight.h"
#include "platform/net/NetworkActivity.h"
#include "platform/render/LayoutCheck.h"
#include "platform/render/OverlayPainter.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace platform {

namespace {

Rect visibleRect(Window& window, const View& view)
{
    return ViewFinder::visibleRect(window, view);
}

std::vector<std::string> splitArguments(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t", i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        out.push_back(word);
    }
    return out;
}

bool toNumber(const std::string& s, double& out)
{
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Seconds as a scenario writes them ("20", "0.5").
std::string formatSeconds(double seconds)
{
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// What a person sees now, for a failed wait: the texts on screen, back first.
std::string shownTexts(Window& window)
{
    constexpr int kMostTexts = 40;
    std::string out;
    int count = 0;
    for (const auto& view : ViewFinder::visibleViews(window)) {
        const std::string text = view->displayText();
        if (text.empty() || ViewFinder::isButtonTitle(*view))
            continue;
        if (++count > kMostTexts)
            return out + " | …";
        out += (out.empty() ? "" : " | ") + text;
    }
    return out.empty() ? "no text" : out;
}

// The layer of the window a view lies in: the window's subview holding it.
const View* scenarioLayerOf(const View& view)
{
    const View* layer = &view;
    while (layer->superview() && layer->superview()->superview())
        layer = layer->superview();
    return layer;
}

// What a touch at the middle of the target's visible part would reach instead
// of it: a view of another layer of the window lying over it (a message banner
// that came in just now, say), or nothing when the target gets the touch.
const View* scenarioCoverOf(Window& window, const View& target)
{
    window.layoutIfNeeded();
    const Rect r = ViewFinder::visibleRect(window, target);
    if (r.isEmpty())
        return nullptr;
    const View* hit = window.hitTest({r.midX(), r.midY()});
    if (!hit || hit == &window || scenarioLayerOf(*hit) == scenarioLayerOf(target))
        return nullptr;
    return hit;
}

// Whether the view lies (by its middle) under the keyboard's top while the
// keys are up; the keyboard's own parts are not under it.
bool scenarioUnderKeys(Window& window, const View& target)
{
    const Keyboard& keyboard = Keyboard::sharedKeyboard();
    if (!keyboard.isVisible())
        return false;
    for (const View* v = &target; v; v = v->superview())
        if (v->accessibilityIdentifier() == "systemKeyboard" || v == keyboard.inputView().get()
            || v == keyboard.inputAccessoryView().get())
            return false;
    const Rect r = ViewFinder::visibleRect(window, target);
    return !r.isEmpty() && r.midY() > window.convertRectFromView(keyboard.frame(), nullptr).y();
}

// How long a screenshot waits, in real time, for answers the screen awaits
// from other threads and processes (a page with the page renderer: at most its
// processor time and ten seconds past it, each page in turn).
constexpr double kAwaitedAnswersSeconds = 60;

// Runs the main loop until nothing a screen shows a moment later is out
// (ScenarioRunner::awaitsNothing) and the last has been shown; false after
// `seconds` with some still out.
bool scenarioAwaitAnswers(double seconds)
{
    if (!RunLoop::main().runUntil([] { return ScenarioRunner::awaitsNothing(); }, seconds))
        return false;
    RunLoop::main().runUntilIdle();
    return true;
}

// Pictures on their way to the screen (a row's picture, an avatar): the loads
// of the remote image loaders, queued or downloading. A screenshot waits for
// them as a person looks once a list has filled; a picture server that never
// answers only holds it this long, and the shot then shows what came. (What
// the shot shows is all it decides: a walk's verdict never rests on it.)
constexpr double kPictureLoadsSeconds = 10;

int scenarioPictureLoads()
{
    return static_cast<int>(
        RemoteImageLoader::sharedLoader().runningCount() + RemoteImageLoader::secondLoader().runningCount());
}

bool scenarioFetchesDone()
{
    return NetworkActivity::count() == 0 && scenarioPictureLoads() == 0;
}

// How long a tap waits for something lying over its target to go: 3 s of the clock.
constexpr double kCoverWaitStep = 0.1;
constexpr int kCoverWaitSteps = 30;

// A message banner that came in just now, lying over a point of the window;
// nothing when the point is free of one.
const View* scenarioBannerAt(Window& window, double x, double y)
{
    auto banner = NotificationBanner::current();
    if (!banner || !banner->isShown())
        return nullptr;
    window.layoutIfNeeded();
    for (const View* up = window.hitTest({x, y}); up; up = up->superview())
        if (up == banner.get())
            return up;
    return nullptr;
}

// Something that lies over a target for a moment takes no tap meant for the
// target: as a person would, wait until it goes (the clock moves on
// meanwhile); what still covers it after the wait, or nothing.
const View* scenarioWaitUncovered(const std::function<const View*()>& cover)
{
    const View* over = cover();
    for (int waited = 0; over && waited < kCoverWaitSteps; ++waited) {
        RunLoop::main().runUntil([] { return false; }, kCoverWaitStep / 5);
        if (RunLoop::main().usesManualClock())
            RunLoop::main().advance(kCoverWaitStep);
        over = cover();
    }
    return over;
}

std::shared_ptr<Window> keyWindow(std::string& error)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        error = "no key window";
    return window;
}

} // namespace

bool ScenarioRunner::awaitsNothing()
{
    return AwaitedAnswers::count() == 0 && Image::backgroundDecodes() == 0;
}

ScenarioRunner::ScenarioRunner(std::string outputFolder) : outputFolder_(std::move(outputFolder)) { }

std::shared_ptr<View> ScenarioRunner::findText(Window& window, const std::string& text)
{
    if (auto exact = ViewFinder::findText(window, text))
        return exact;
    return ViewFinder::findContaining(window, text);
}

std::shared_ptr<View> ScenarioRunner::findIdentifier(Window& window, const std::string& identifier)
{
    return ViewFinder::findIdentifier(window, identifier);
}

void ScenarioRunner::tapAt(Window& window, double x, double y)
{
    window.sendTouch(TouchPhase::Began, {x, y});
    window.sendTouch(TouchPhase::Ended, {x, y});
}

bool ScenarioRunner::tap(Window& window, const View& view)
{
    const Rect r = visibleRect(window, view);
    if (r.isEmpty())
        return false;
    tapAt(window, r.midX(), r.midY());
    return true;
}

ScenarioRunner::Result ScenarioRunner::runFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return {false, "cannot read scenario " + path, {}, {}};
    std::stringstream text;
    text << in.rdbuf();
    return run(text.str());
}

ScenarioRunner::Result ScenarioRunner::run(const std::string& script)
{
    result_ = {};
    strictLayout_ = false;
    const int crashesBefore = HelperCrashes::count();
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    RunLoop::main().runUntilIdle();
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words = splitArguments(line);
        if (words.empty() || words.front().front() == '#')
            continue;
        // A '#' word that follows a blank starts a comment (identifiers are "#name" right after the command).
        for (std::size_t i = 2; i < words.size(); ++i)
            if (words[i] == "#") {
                words.resize(i);
                break;
            }
        const std::string command = words.front();
        words.erase(words.begin());
        std::string error;
        // The person asks the program to end (closes the window) with whatever
        // is in flight still on its way: the walk ends here, waiting for nothing.
        if (command == "quit") {
            if (!words.empty()) {
                result_.ok = false;
                result_.message = "line " + std::to_string(number) + " (" + line + "): quit takes nothing";
                return result_;
            }
            result_.quit = true;
            std::printf("quit asked\n");
            std::fflush(stdout);
            return result_;
        }
        if (!step(command, words, error)) {
            result_.ok = false;
            result_.message = "line " + std::to_string(number) + " (" + line + "): " + error;
            return result_;
        }
        RunLoop::main().runUntilIdle();
    }
    // The last step's answers still on their way (a page with the renderer, a
    // transfer, a drawing) are waited for first: a helper that crashes on the
    // last step is told only when its answer comes. A connection the walk
    // leaves open (the chat's) is no answer on its way.
    if (!RunLoop::main().runUntil(
            [] { return WorkInFlight::answersAwaited() == 0; }, kAwaitedAnswersSeconds)) {
        std::string left;
        for (const std::string& work : WorkInFlight::unfinishedAnswers())
            left += (left.empty() ? "" : ", ") + work;
        result_.ok = false;
        result_.message = "work still in flight " + formatSeconds(kAwaitedAnswersSeconds)
            + " s after the last step: " + left;
    }
    RunLoop::main().runUntilIdle();
    // A helper process that crashed during the walk fails it, whatever its
    // screen then showed (a page the renderer crashed on shows as its words).
    if (const int crashes = HelperCrashes::count() - crashesBefore; crashes > 0) {
        result_.ok = false;
        result_.message = std::to_string(crashes) + " helper process(es) crashed during the walk";
    }
    return result_;
}

bool ScenarioRunner::step(
    const std::string& command, const std::vector<std::string>& args, std::string& error)
{
    auto needArgs = [&](std::size_t n) {
        if (args.size() >= n)
            return true;
        error = "needs " + std::to_string(n) + " argument(s)";
        return false;
    };
    auto findArgument = [&](Window& window, const std::string& what) {
        return what.size() > 1 && what.front() == '#' ? findIdentifier(window, what.substr(1))
                                                      : findText(window, what);
    };
    if (command == "inview") {
        // The text (or #identifier) shows whole, where a person reads it: inside
        // what the window and the views around it show, and above the keyboard.
        if (!needArgs(1))
            return false;
        auto window = keyWindow(error);
        if (!window)
            return false;
        auto view = findArgument(*window, args[0]);
        if (!view) {
            error = "nothing on screen shows \"" + args[0] + "\"";
            return false;
        }
        const Rect whole = view->convertRectToView(view->bounds(), nullptr);
        const Rect shown = visibleRect(*window, *view);
        const Keyboard& keyboard = Keyboard::sharedKeyboard();
        const double keysTop = keyboard.isVisible()
            ? window->convertRectFromView(keyboard.frame(), nullptr).y()
            : window->bounds().maxY();
        if (!(shown == whole) || whole.maxY() > keysTop + 0.5) {
            char where[128];
            std::snprintf(where, sizeof where,
                " (%.1f,%.1f %.1fx%.1f, shown %.1f,%.1f %.1fx%.1f, keys from %.1f)", whole.x(), whole.y(),
                whole.width(), whole.height(), shown.x(), shown.y(), shown.width(), shown.height(), keysTop);
            error = "\"" + args[0] + "\" is not whole in view above the keyboard" + where;
            return false;
        }
        return true;
    }
    if (command == "tap" || command == "longpress" || command == "expect") {
        if (!needArgs(1))
            return false;
        auto window = keyWindow(error);
        if (!window)
            return false;
        // An alert or sheet that is up takes the touches and shows above everything.
        if (OverlayPainter::isShowing()) {
            for (auto& button : OverlayPainter::buttons(*window))
                if (button.title == args[0]) {
                    if (command == "tap")
                        button.tap();
                    return true;
                }
            if (command == "expect" && OverlayPainter::shows(args[0]))
                return true;
            error = "an alert or sheet is up and has no button \"" + args[0] + "\"";
            return false;
        }
        auto view = findArgument(*window, args[0]);
        if (!view) {
            error = "nothing on screen shows \"" + args[0] + "\"";
            return false;
        }
        if (command == "expect") {
            // Shown means seen: a text under the keys is not.
            if (scenarioUnderKeys(*window, *view)) {
                error = "\"" + args[0] + "\" lies under the keyboard, where a person cannot see it";
                return false;
            }
            return true;
        }
        if (command == "tap") {
            const View* cover = scenarioWaitUncovered([&] { return scenarioCoverOf(*window, *view); });
            if (cover) {
                error = "\"" + args[0] + "\" stays covered by " + typeName(typeid(*cover));
                return false;
            }
            if (!tap(*window, *view))
                error = "\"" + args[0] + "\" cannot be tapped";
            return error.empty();
        }
        // "longpress TARGET [SECONDS]": without a duration the finger rests 1.2 s of
        // the program's clock; with one it rests that long in real time too, so that
        // what runs on its own threads meanwhile (a recording) takes that time.
        double seconds = 1.2;
        const bool timed = args.size() > 1;
        if (timed && (!toNumber(args[1], seconds) || seconds <= 0 || seconds > 60)) {
            error = "\"" + args[1] + "\" is not a duration of up to 60 s";
            return false;
        }
        const Rect r = visibleRect(*window, *view);
        window->sendTouch(TouchPhase::Began, {r.midX(), r.midY()});
        if (!RunLoop::main().usesManualClock()) {
            RunLoop::main().runUntil([] { return false; }, seconds);
        } else if (!timed) {
            RunLoop::main().advance(seconds);
        } else {
            constexpr double kStep = 0.1;
            for (double held = 0; held < seconds; held += kStep) {
                RunLoop::main().runUntil([] { return false; }, kStep);
                RunLoop::main().advance(kStep);
            }
        }
        window->sendTouch(TouchPhase::Ended, {r.midX(), r.midY()});
        return true;
    }
    if (command == "tapat" || command == "scroll") {
        const std::size_t n = command == "tapat" ? 2 : 4;
        if (!needArgs(n))
            return false;
        double v[4] = {};
        for (std::size_t i = 0; i < n; ++i)
            if (!toNumber(args[i], v[i])) {
                error = "\"" + args[i] + "\" is not a number";
                return false;
            }
        auto window = keyWindow(error);
        if (!window)
            return false;
        if (command == "tapat") {
            // A point of the screen is no point of a banner that came in just then.
            if (scenarioWaitUncovered([&] { return scenarioBannerAt(*window, v[0], v[1]); })) {
                error = "the point stays covered by a message banner";
                return false;
            }
            tapAt(*window, v[0], v[1]);
            return true;
        }
        window->sendTouch(TouchPhase::Began, {v[0], v[1]});
        for (int i = 1; i <= 10; ++i)
            window->sendTouch(
                TouchPhase::Moved, {v[0] + (v[2] - v[0]) * i / 10, v[1] + (v[3] - v[1]) * i / 10});
        window->sendTouch(TouchPhase::Ended, {v[2], v[3]});
        return true;
    }
    if (command == "key") {
        // A key that moves the caret.
        static const std::pair<const char*, CaretMove> kKeys[] = {{"left", CaretMove::Left},
            {"right", CaretMove::Right}, {"up", CaretMove::Up}, {"down", CaretMove::Down},
            {"home", CaretMove::LineStart}, {"end", CaretMove::LineEnd}};
        if (!needArgs(1))
            return false;
        for (const auto& [name, move] : kKeys) {
            if (args[0] != name)
                continue;
            if (Keyboard::sharedKeyboard().moveCaret(move))
                return true;
            error = "no text input with a caret has the keyboard";
            return false;
        }
        error = "\"" + args[0] + "\" is no key (left, right, up, down, home, end)";
        return false;
    }
    if (command == "compose") {
        // "compose TEXT [CURSOR]": what an input method composes shows at the
        // caret (the cursor in it after CURSOR UTF-16 units, else at its end);
        // "compose" alone ends it. A later "type" commits.
        const std::string text = args.empty() ? std::string() : args[0];
        double cursor = double(Utf16::length(text));
        if (args.size() > 1 && (!toNumber(args[1], cursor) || cursor < 0)) {
            error = "\"" + args[1] + "\" is not a place in the composition";
            return false;
        }
        if (Keyboard::sharedKeyboard().setMarkedText(text, std::size_t(cursor)))
            return true;
        error = "no text input has the keyboard";
        return false;
    }
    if (command == "type" || command == "backspace" || command == "return") {
        Keyboard& keyboard = Keyboard::sharedKeyboard();
        bool typed = false;
        if (command == "type") {
            typed = needArgs(1) && keyboard.type(args[0]);
        } else if (command == "backspace") {
            // "backspace [N]": N presses.
            double presses = 1;
            if (!args.empty() && (!toNumber(args[0], presses) || presses < 1 || presses > 1000)) {
                error = "\"" + args[0] + "\" is not a count of presses up to 1000";
                return false;
            }
            typed = true;
            for (int i = 0; typed && i < int(presses); ++i)
                typed = keyboard.deleteBackward();
        } else {
            typed = keyboard.pressReturn();
        }
        if (!typed && error.empty())
            error = "no text input has the keyboard";
        return typed;
    }
    if (command == "wait") {
        if (!needArgs(1))
            return false;
        double seconds = 10;
        if (args.size() > 1 && !toNumber(args[1], seconds)) {
            error = "\"" + args[1] + "\" is not a number";
            return false;
        }
        const std::string text = args[0];
        const bool shown = RunLoop::main().runUntil(
            [&] {
                auto window = Application::sharedApplication().keyWindow();
                return window && (OverlayPainter::shows(text) || findArgument(*window, text) != nullptr);
            },
            seconds);
        if (!shown) {
            auto window = Application::sharedApplication().keyWindow();
            error = "\"" + text + "\" did not show in " + formatSeconds(seconds) + " s; the screen showed: "
                + (window ? shownTexts(*window) : "no window");
        }
        return shown;
    }
    if (command == "settle") {
        double seconds = 10;
        if (!args.empty() && !toNumber(args[0], seconds)) {
            error = "\"" + args[0] + "\" is not a number";
            return false;
        }
        // A picture load waiting for a free connection is no request yet.
        const auto settled = [] {
            return scenarioFetchesDone() && Image::backgroundDecodes() == 0 && AwaitedAnswers::count() == 0;
        };
        if (!RunLoop::main().runUntil(settled, seconds)) {
            error = "requests, pictures or pages still in flight after " + formatSeconds(seconds) + " s ("
                + std::to_string(NetworkActivity::count()) + " requests, "
                + std::to_string(scenarioPictureLoads()) + " picture loads, "
                + std::to_string(Image::backgroundDecodes()) + " pictures, "
                + std::to_string(AwaitedAnswers::count()) + " other answers)";
            return false;
        }
        RunLoop::main().runUntilIdle();
        return true;
    }
    if (command == "advance") {
        double seconds = 0;
        if (!needArgs(1) || !toNumber(args[0], seconds) || seconds < 0) {
            if (error.empty())
                error = "needs a number of seconds";
            return false;
        }
        if (!RunLoop::main().usesManualClock()) {
            error = "the run loop's clock is not manual";
            return false;
        }
        RunLoop::main().advance(seconds);
        return true;
    }
    if (command == "screenshot") {
        if (!needArgs(1))
            return false;
        auto window = keyWindow(error);
        if (!window)
            return false;
        // What a screen shows a moment after a load (pictures on their way, a
        // page the renderer is still on) is in the picture, as a person
        // would look.
        if (!RunLoop::main().runUntil([] { return scenarioPictureLoads() == 0; }, kPictureLoadsSeconds))
            std::fprintf(stderr, "screenshot %s: %d picture load(s) still out after %s s\n", args[0].c_str(),
                scenarioPictureLoads(), formatSeconds(kPictureLoadsSeconds).c_str());
        if (!scenarioAwaitAnswers(kAwaitedAnswersSeconds)) {
            error = std::to_string(AwaitedAnswers::count()) + " answer(s) the screen awaits (pages with the "
                + "page renderer) and " + std::to_string(Image::backgroundDecodes())
                + " picture(s) being decoded still out after " + formatSeconds(kAwaitedAnswersSeconds) + " s";
            return false;
        }
        window->layoutIfNeeded();
        const std::filesystem::path name = std::filesystem::path(args[0]).filename();
        if (name.empty() || name.extension() != ".png") {
            error = "a screenshot needs a file name ending in .png";
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(outputFolder_, ec);
        const std::string path = (std::filesystem::path(outputFolder_) / name).string();
        if (!ViewRenderer::writePNG(*window, path)) {
            error = "cannot write " + path;
            return false;
        }
        result_.screenshots.push_back(path);
        const std::vector<std::string> findings = LayoutCheck::check(*window);
        for (const std::string& finding : findings) {
            std::fprintf(stderr, "layout: %s: %s\n", name.string().c_str(), finding.c_str());
            result_.layoutFindings.push_back(name.string() + ": " + finding);
        }
        if (strictLayout_ && !findings.empty()) {
            error = "the layout check found " + std::to_string(findings.size()) + " fault(s) in " + name.string()
                + ", the first: " + findings.front();
            return false;
        }
        // A view cut by the window's edge, or a field typed under the keys, fails any walk.
        if (auto failing = std::find_if(findings.begin(), findings.end(), LayoutCheck::alwaysFails);
            failing != findings.end()) {
            error = "the layout check found in " + name.string() + ": " + *failing;
            return false;
        }
        return true;
    }
    if (command == "layout") {
        if (!needArgs(1))
            return false;
        if (args[0] != "strict" && args[0] != "report") {
            error = "layout takes strict or report";
            return false;
        }
        strictLayout_ = args[0] == "strict";
        return true;
    }
    if (command == "open") {
        if (!needArgs(1))
            return false;
        if (!opener_ || !opener_(args[0])) {
            error = "cannot open " + args[0];
            return false;
        }
        return true;
    }
    error = "unknown step \"" + command + "\"";
    return false;
}

} // namespace platform
