#pragma once
// Draws the first pages of a PDF file for a preview in a process of its own
// (the program "hs-pdf-pages", built with the program, drawing with PdfPages),
// one process a preview, under limits the kernel keeps: processor time for
// each page (a profiling timer whose signal ends it) and a memory budget (the
// address space past what the helper holds once set up; an instrumented build
// has the address sanitizer's resident-memory limit instead). A file made to
// draw forever or to take gigabytes ends its own helper and takes nothing of
// the program's; a preview that closes ends its helper at once (cancel), so
// the next preview's pages are drawn at once by a helper of their own.
//
// A thread of its own reads the helper's pages and reaps it; what was drawn
// is handed to `done` on the main loop, unless cancelled first. The limits are
// far backstops, never met by a page within PdfPages' bounds on a slow, loaded
// machine: what is drawn is bounded by what it is (PdfPages: a page of photos
// at its bound on pictures takes a fifth of its processor time). A helper is
// judged stuck only by spending no processor time, never by real time alone.
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PdfDrawing {
public:
    // Processor time one page may take (an instrumented build has as many
    // times more as it is slower): the densest real page takes a fraction of it.
    static constexpr double kMaxPageSeconds = 5;
    // What the helper's drawing may take of memory, past its own.
    static constexpr long long kMaxBytes = 256LL << 20;

    // How the drawing ended.
    enum class Ending {
        Drawn, // every page it was to draw
        Unreadable, // no PDF, or none the engine can open
        TooSlow, // a page went past its processor time
        TooMuch, // a page went past the memory budget
        Failed, // the helper could not be started, or ended for none of its limits
    };
    struct Result {
        Ending ending = Ending::Failed;
        int pageCount = 0; // pages the document has
        std::vector<ImagePtr> pages; // drawn, first first (scale PdfPages::kPixelsPerPoint)
        int picturesLeftOff = 0; // pictures past PdfPages' bounds on pictures, left off their pages
    };
    using Done = std::function<void(Result)>;

    // Starts drawing the pages of `path` at `width` points wide (main thread).
    static std::shared_ptr<PdfDrawing> start(const std::string& path, double width, Done done);
    // Ends the helper at once; `done` is never run (main thread).
    void cancel();
    ~PdfDrawing();

    // --- tests and benchmarks
    // Helpers started and not yet reaped.
    static int running();
    // The helper reaped last, as the kernel counted it.
    struct Ended {
        int signal = 0;
        int exitStatus = -1;
        double seconds = 0;
        long long peakBytes = 0;
        int count = 0; // helpers reaped so far
    };
    static Ended lastEnded();
    // The processor time a page may take: this build's, unless a test set its own.
    static double pageSecondsLimit();
    // Tests stop a page at `seconds` of the plain build's, as many times more
    // as this build is slower (0: the build's own limit again). The tests'
    // own code is not instrumented even where the platform's is: the factor
    // is applied here.
    static void setPageSecondsForTests(double seconds);
    // The helper's program: beside the running program, else where the build
    // put it, unless a test set its own (empty: the program's again).
    static std::string program();
    static void setProgramForTests(const std::string& path);

    struct State;

private:
    explicit PdfDrawing(std::shared_ptr<State> state) : state_(std::move(state)) { }
    std::shared_ptr<State> state_;
};

} // namespace platform
