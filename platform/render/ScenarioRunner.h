#pragma once
// Runs a scenario against the key window, as a person at the screen would,
// one step a line ('#' starts a comment; text arguments may be quoted):
//
//   tap <text>             a view on screen showing exactly the text (else containing it);
//                          while something of another layer of the window (a banner)
//                          lies over it, waits up to 3 s of the clock for it to go
//   tap #<identifier>      a view by accessibility identifier
//   tapat <x> <y>          a window point
//   longpress <text> [<s>] finger down, 1.2 s on the run loop's clock, finger up; with a
//                          duration the finger rests that long in real time too
//   scroll <x1> <y1> <x2> <y2>   a drag between two window points
//   type <text>            keys into the text input that has the keyboard
//   backspace              the delete key
//   return                 the return key
//   key <name>             a key that moves the caret: left, right, up, down, home, end
//   wait <text> [seconds]  until the text (or #identifier) shows (real time; default 10 s)
//   settle [seconds]       until no HTTP request or picture load is in flight, no picture is being
//                          decoded and no other answer is awaited (AwaitedAnswers: a page
//                          with the page renderer), and what they brought has run (real
//                          time; default 10 s)
//   expect <text>          the text shows now where a person sees it (not under the keys)
//   advance <seconds>      moves the run loop's clock (manual clock only)
//   screenshot <file.png>  once the picture loads in flight have ended (up to 45 s
//                          of real time, then as it is) and no answer is
//                          awaited and no picture is being decoded (awaitsNothing; up
//                          to 60 s of real time, else the run fails), the key window at scale 2 into the output folder,
//                          then the layout check over it (LayoutCheck)
//   layout strict|report   whether the layout check's findings fail the run
//                          (strict) or are only written to the log (report: the default)
//   open <screen>          the host opens the screen it knows by that name (setOpener):
//                          a walk reaches a page that no path of the program leads to
//   quit                   the person asks the program to end, as closing the window
//                          does: the walk ends at once ("quit asked" on the output),
//                          leaving what is in flight to the program's end, and the
//                          steps after it are not run
//
// After every step the run loop runs until idle. A step that cannot be done
// stops the run with a message naming its line. After the last step the run
// loop runs until no work is in flight (WorkInFlight: transfers, pages with the
// page renderer, drawings; up to 60 s of real time, else the run fails, naming
// what is left); then a helper process that crashed during the walk fails it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class View;
class Window;

class ScenarioRunner {
public:
    struct Result {
        bool ok = true;
        std::string message; // what failed, with the line number
        std::vector<std::string> screenshots; // files written
        std::vector<std::string> layoutFindings; // "<file>: <finding>" of every screenshot
        bool quit = false; // ended by a quit step, with work maybe in flight
    };

    // Opens a screen by its name; false when it cannot.
    using Opener = std::function<bool(const std::string& screen)>;

    explicit ScenarioRunner(std::string outputFolder);
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    Result runFile(const std::string& path);
    Result run(const std::string& script);

    // Nothing a screen shows a moment later is out: no answer awaited from
    // another thread or process (AwaitedAnswers: a page with the page
    // renderer) and no picture being decoded (a page's pictures follow its
    // answer). Screenshots wait for it, the walks' and the screen tests'.
    static bool awaitsNothing();

    // Finding and touching, shared with the desktop window.
    static std::shared_ptr<View> findText(Window& window, const std::string& text);
    static std::shared_ptr<View> findIdentifier(Window& window, const std::string& identifier);
    static bool tap(Window& window, const View& view);
    static void tapAt(Window& window, double x, double y);

private:
    bool step(const std::string& command, const std::vector<std::string>& args, std::string& error);
    std::string outputFolder_;
    Result result_;
    bool strictLayout_ = false;
    Opener opener_;
};

} // namespace platform
