#pragma once
// The page renderer: a process of its own (the program "hs-page-renderer",
// built with the program) that parses, lays out, draws and taps a page before
// the web view builds it, under limits the engine cannot escape, since the
// kernel keeps them: processor time for each page (a profiling timer whose
// signal ends the process) and a memory budget (the address space past what
// the renderer holds when idle; an instrumented build, whose sanitizer
// reserves terabytes of address space, has the address sanitizer's
// resident-memory limit instead, or under ThreadSanitizer its time alone).
// What a page may take is bounded by what it is (HtmlBounds, PageWork): the
// renderer's answer says whether the page shows as built or as its words, and
// why. Its processor time is only a far backstop, which no page within those
// bounds meets on a slow, busy machine; a page that killed it, or that it could
// not be asked about, is shown as its words under the notice of why (too much,
// took too long, could not be read).
//
// The renderer holds nothing of the program's: it is started with its
// standard input and output (its end of a socket pair) and error, and no other
// descriptor. It ends only by its limits: one that ends otherwise (a signal
// not its own, an exit, a malformed answer) crashed, which HelperCrashes logs
// and counts. A renderer hangs when it makes no progress: silent, spending no
// processor time and not runnable, for a stretch (stopped, or asleep waiting
// on something). A slow renderer on a busy machine spends, or waits runnable
// for a core, and is waited for, since its processor time bounds its page. One that hung is ended and its page is
// its words; the next page starts a fresh renderer. Only after hangs page
// after page does the renderer rest a while, its pages meanwhile their words
// under the notice that says so.
//
// One renderer serves the program's pages one after another, on a thread of
// its own that writes each page to it and reads its answer; the answer is
// posted to the main loop, which never waits for it. A renderer that ended at
// a limit is started again for the next page. Each page asked about is an
// awaited answer (AwaitedAnswers) until the page it brings has been shown, so
// that a screenshot or a headless walk waits for it.
#include "platform/web/HtmlBounds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class PageRenderer {
public:
    // Processor time for one page (an instrumented build has as many times
    // more as it is slower: PageRendererWire::kSlowdown): a far backstop. The
    // largest pages within the bounds (a 4,000 × 50 table cut at
    // HtmlBounds::kMaxItems, score sheets of 2,000 × 8 and 3,000 × 5, 60,000
    // Chinese characters, 60,000 blocks) take 0.7-1.7 s in an optimised build
    // at -O1 on a machine running four times as many compiles as it has cores:
    // a sixth of this at the most, so that no page within the bounds meets it
    // on a slow, busy machine.
    static constexpr double kMaxSeconds = 10;
    // What one page may take of memory, past the renderer's own.
    static constexpr long long kMaxBytes = 256LL << 20;

    struct Page {
        std::string html;
        std::string baseURL;
        double width = 320;
        double height = 480;
    };
    // None: the renderer showed the page as built; else the page is shown as
    // its words, and why.
    using Verdict = std::optional<HtmlBounds::Fallback>;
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
    // (0: the build's limit again).
    static void setProcessorLimitForTests(double seconds);
    // The renderer's program: beside the running program, else where the build put it.
    static std::string program();
    // Tests of how a renderer starts, fails or hangs run `path` as the
    // renderer from the next page on ("": program() again). The renderer at
    // work ends, and hangs in a row and a rest are forgotten.
    static void setProgramForTests(const std::string& path);
    // Tests of renderers that hang (stopped, or waiting forever: no progress
    // at all) judge them after `stuckSeconds` without progress, and rest
    // `restSeconds` after hangs in a row (0: the build's own).
    static void setHangJudgementForTests(double stuckSeconds, double restSeconds);
    // The renderer at work (-1 when none is).
    int processId() const;

    // How many renderers were started (a page over the limits ends one).
    int started() const;
    // How many pages were answered for (their answers posted to the main loop).
    int answered() const;
    // The renderer that ended last, as the kernel counted it over its life.
    struct Ended {
        double seconds = 0; // processor time, user and system, over its life
        double pageSeconds = 0; // of which its last page took
        long long peakBytes = 0; // resident memory at its most
        int signal = 0; // what ended it (SIGPROF: its time; SIGKILL: the program, when it hung)
        int exitStatus = -1; // else how it exited (3: out of memory)
        bool crashed = false; // for none of its limits
        int count = 0; // renderers ended so far
    };
    Ended lastEnded() const;

private:
    PageRenderer();
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
