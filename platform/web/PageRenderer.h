#pragma once
// The page renderer: a process of its own (the program "hs-page-renderer",
// built with the program) that parses, lays out and draws a page before the
// web view builds it, under limits the engine cannot escape, since the kernel
// keeps them: a second of processor time for each page (a profiling timer
// whose signal ends the process) and a memory budget (the address space past
// what the renderer holds when idle; an instrumented build, whose sanitizer
// reserves terabytes of address space, has the address sanitizer's
// resident-memory limit instead, or under ThreadSanitizer its time alone). A
// page the renderer finished is one the engine can show; a page that killed
// it, or that it could not be asked about, is shown as its words (HtmlPage::Form::Words). Counting the
// engine's work (PageWork, HtmlBounds) was not enough: the engine does work nothing counted.
//
// One renderer serves the program's pages one after another, on a thread of
// its own that writes each page to it and reads its answer; the answer is
// posted to the main loop, which never waits for it. A renderer that died is
// started again for the next page. Each page asked about is an awaited answer
// (AwaitedAnswers) until the page it brings has been shown, so that a
// screenshot or a headless walk waits for it.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class PageRenderer {
public:
    // Processor time for one page (an instrumented build has as many times
    // more as it is slower: PageRendererWire::kSlowdown).
    static constexpr double kMaxSeconds = 1;
    // What one page may take of memory, past the renderer's own.
    static constexpr long long kMaxBytes = 256LL << 20;
    // The program builds, lays out and draws a page the renderer showed again
    // itself, on its main loop: only one that took the renderer at most this
    // much (an ordinary page takes some hundredths, a page cut at
    // HtmlBounds::kMaxItems some tenths); a slower one is shown as its words
    // too, so that the main loop is never held longer.
    static constexpr double kMaxProgramSeconds = 0.5;

    struct Page {
        std::string html;
        std::string baseURL;
        double width = 320;
        double height = 480;
    };
    enum class Verdict {
        Shown, // the renderer parsed, laid out and drew it within its limits
        OverLimits, // the renderer died on it, or could not be started
        OverProgramLimit, // shown, but slower than the main loop may be held
    };
    using Answer = std::function<void(Verdict)>;

    // The program's renderer.
    static PageRenderer& shared();

    // Asks about `page` (main thread); `answer` runs on the main loop. A page
    // whose `owner` is gone before the renderer reaches it is not rendered,
    // nor answered (`answer` should hold the owner weakly).
    void ask(Page page, std::weak_ptr<const void> owner, Answer answer);

    // The processor time one page may take: this build's, unless a test set its own.
    static double processorLimit();
    // Tests of hostile pages stop them at `seconds` of processor time in every
    // build rather than wait out an instrumented build's ten seconds for each
    // (0: the build's limit again). What the program may then build itself
    // (programLimit()) stays the build's.
    static void setProcessorLimitForTests(double seconds);
    // What a page may have taken the renderer to be built by the program too.
    static double programLimit();
    // The renderer's program: beside the running program, else where the build put it.
    static std::string program();

    // How many renderers were started (a page over the limits ends one).
    int started() const;
    // The renderer that ended last, as the kernel counted it over its life.
    struct Ended {
        double seconds = 0; // processor time, user and system, over its life
        double pageSeconds = 0; // of which its last page took
        long long peakBytes = 0; // resident memory at its most
        int signal = 0; // what ended it (SIGPROF: its time; SIGKILL: the program, past real time)
        int exitStatus = -1; // else how it exited (3: out of memory)
        int count = 0; // renderers ended so far
    };
    Ended lastEnded() const;

private:
    PageRenderer();
    static double buildProcessorLimit();
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
