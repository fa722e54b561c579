// hs-page-renderer: parses, judges, lays out and draws the pages the web view
// sends it (PageRendererWire), one after another, each under limits the kernel
// keeps: the processor time the page came with (a profiling timer, whose
// signal ends the process) and the memory budget given on the command line
// (the address space it may grow by past what it holds when idle). A page
// that goes past either ends the renderer, which is the answer the web view
// reads: the page is then shown as its words. A page within them is answered
// with how it ended: as built, or as its words and why (its work, or the worst
// tap it can be given, went past PageWork's units; its engine's tree nests too deep; the engine
// could not read it). Started by PageRenderer with posix_spawn; it reads from
// standard input and answers on standard output.
#include "platform/foundation/HelperProcess.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheckSuppressions.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageRendererWire.h"

#include <cairo.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

using namespace platform;

namespace {

bool readExactly(std::string& out, unsigned long long size)
{
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(STDIN_FILENO, out.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readLine(std::string& line)
{
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        if (line.size() > 200)
            return false;
        line += c;
    }
}

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}


// One page, as the web view shows it: built, its worst tap judged, laid out
// at its width and drawn whole (the view draws what is in sight; the whole
// page is the most it draws); how it ended.
std::optional<HtmlBounds::Fallback> render(
    const std::string& html, const std::string& base, double width, double height)
{
    HtmlPage::Options options;
    options.fetchPictures = false;
    HtmlPage page(html, base, {}, {}, options);
    page.judgeTaps();
    page.layout(width, height);
    const Size size = page.size();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    page.draw(cr, Rect(0, 0, std::max(1.0, size.width), std::max(1.0, size.height)));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // A drawing over its work makes the page its words at the next turn.
    RunLoop::main().runUntilIdle();
    RunLoop::main().discardPending();
    return page.fallback();
}

} // namespace

// Under ThreadSanitizer (a test build), the same libraries are left alone as
// in the test programs that start this one. Not instrumented: the tool asks
// for it as it starts, before it can record a call.
extern "C" [[gnu::no_sanitize_thread]] const char* __tsan_default_suppressions()
{
    return platform::threadCheckSuppressions();
}

int main(int argc, char** argv)
{
    // Ends with the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPROF, SIG_DFL);
    RunLoop::main().bindToCurrentThread();
    // Fonts and the engine's own style sheet are set up before any limit: they
    // are the renderer's, not the page's.
    render("<p>字 a</p>", "", 320, 480);
    HelperProcess::limitMemoryGrowth(argc > 1 ? std::atoll(argv[1]) : 0);
    std::set_new_handler([] { std::_Exit(PageRendererWire::kOutOfMemory); });
    const std::string ready = PageRendererWire::kReadyLine;
    if (::write(STDOUT_FILENO, ready.data(), ready.size()) != ssize_t(ready.size()))
        return 1;

    std::string line, base, html;
    while (readLine(line)) {
        PageRendererWire::Head head;
        if (!PageRendererWire::readHead(line, head) || !readExactly(base, head.baseBytes)
            || !readExactly(html, head.htmlBytes))
            return 1;
        const double before = processorSeconds();
        HelperProcess::limitProcessorTime(head.seconds);
        const auto how = render(html, base, head.width, head.height);
        HelperProcess::limitProcessorTime(0);
        const std::string shown = PageRendererWire::shownLine(processorSeconds() - before, how);
        if (::write(STDOUT_FILENO, shown.data(), shown.size()) != ssize_t(shown.size()))
            return 1;
    }
    return 0;
}
