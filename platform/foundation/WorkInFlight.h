#pragma once
// Work the program handed to another thread or process whose answer comes back
// to the main loop later (an HTTP transfer, a page the renderer is on, a PDF
// being drawn), counted by kind from when it is handed out until its answer
// has been posted to the main loop, or will never come. Whoever must not end
// while an answer is on its way (a test program after its last case, a
// headless walk at its end, the program as it exits) runs the main loop until
// none is left, without knowing who the work is for; what is still out at its
// bound is named by its kind. (The background pool and the serial queues count
// their own: unfinishedBackgroundWork.)
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WorkInFlight {
public:
    // Work of `kind` handed out (any thread); `kind` names it for a person.
    static void enter(const std::string& kind);
    // Its answer was posted, or will never come (any thread).
    static void leave(const std::string& kind);
    // Work of `kind` handed out until the returned token, and every copy of
    // it, is gone: a task that posts the answer holds it until it has.
    static std::shared_ptr<void> token(const std::string& kind);

    // The kind of a connection kept open (a web socket): a message may still
    // come while it is open, so a test program's end waits for it to close;
    // a walk's end and the program's exit leave connections open by design and
    // wait only for the answers on their way.
    static constexpr const char* kOpenConnection = "web socket open";

    // Work in flight now, of every kind or of one.
    static int count();
    static int count(const std::string& kind);
    // "<kind>: <n>" for each kind with work in flight; empty when none.
    static std::vector<std::string> unfinished();
    // The same, of every kind but open connections.
    static int answersAwaited();
    static std::vector<std::string> unfinishedAnswers();
};

} // namespace platform
