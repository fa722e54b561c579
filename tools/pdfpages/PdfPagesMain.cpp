// hs-pdf-pages: draws the first pages of one PDF file for a preview and
// answers with their pixels (PdfDrawingWire), under limits the kernel keeps:
// the processor time each page may take (a profiling timer, whose signal ends
// the process) and the memory budget (the address space it may grow by past
// what it holds once set up). A page that goes past either ends the helper,
// which is the answer the preview reads. Started by PdfDrawing with its file,
// the width to draw at in pixels, the budget and the seconds a page may take;
// it answers on standard output and ends when it has drawn what it was to.
#include "platform/foundation/HelperProcess.h"
#include "platform/foundation/ThreadCheckSuppressions.h"
#include "platform/ui/PdfDrawingWire.h"
#include "platform/ui/PdfPages.h"

#include <cairo.h>
#include <cstdio> // before jpeglib.h, which needs FILE
#include <jpeglib.h>
#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <iterator>
#include <string>
#include <utility>

using namespace platform;

namespace {

// What the page being drawn has taken of its pictures' bounds (PdfPages).
struct PageWork {
    int pictures = 0; // drawn, each time counted
    long long pixels = 0; // they were drawn from
    int leftOff = 0; // pictures left off for the bounds
    bool decodeRefused = false; // the picture being opened was refused before its pixels were decoded
};
PageWork page;

// Whether a picture of width × height pixels fits in what is left of the page's bounds.
bool fitsThePage(long long width, long long height)
{
    const long long pixels = width * height;
    return pixels <= PdfPages::kMaxPicturePixels && page.pictures < PdfPages::kMaxPagePictures
        && page.pixels + pixels <= PdfPages::kMaxPagePicturePixels;
}

bool writeAll(const void* data, std::size_t size)
{
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeLine(const std::string& line)
{
    return writeAll(line.data(), line.size());
}

// A small page with text, drawn before any limit: the fonts and colour
// profiles poppler sets up at its first page are the helper's, not a page's.
std::string warmUpPage()
{
    const std::string draw = "BT /F1 12 Tf 10 50 Td (Page 1) Tj ET";
    const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /Font << /F1 << "
        "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
        "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream"};
    std::string pdf = "%PDF-1.4\n";
    std::string table = "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        table += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t at = pdf.size();
    return pdf + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

} // namespace

// poppler makes every picture of a page a cairo image surface of the
// picture's own pixels before drawing it at the page's size: a picture of
// 20,000 by 20,000 pixels would take 1.6 GB. This program's definition comes
// before cairo's for the engine it opens (it is exported to it), so a picture
// past the page's bounds is left off it, counted, with nothing allocated for
// it. The page's own surface is not made here (PdfPages::draw).
extern "C" cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height)
{
    using Create = cairo_surface_t* (*)(cairo_format_t, int, int);
    static const auto cairos = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "cairo_image_surface_create"));
    if (width > 0 && height > 0) {
        if (std::exchange(page.decodeRefused, false) || !fitsThePage(width, height)) {
            ++page.leftOff;
            return cairos(format, -1, -1); // a surface in error, which the engine skips
        }
        ++page.pictures;
        page.pixels += (long long)width * height;
    }
    return cairos(format, width, height);
}

// A progressive JPEG is decoded whole as its decoding starts, before its
// surface is made: past the page's bounds, or past Image's bound on scans
// (each a pass over the whole picture; a few bytes can make one), its
// decoding ends there, through the engine's own error handler, and its
// surface is then refused. Exported to the engine as the one above.
void jpegScansBound(j_common_ptr info)
{
    if (info->is_decompressor
        && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > PdfPages::kMaxJpegScans) {
        page.decodeRefused = true;
        info->err->error_exit(info);
    }
}

// libjpeg's own, as the library calling it (the engine, opened with its
// symbols kept to itself) finds it: out of this program's reach otherwise.
using JpegStart = boolean (*)(j_decompress_ptr);
JpegStart libjpegsStart(void* caller)
{
    Dl_info found{};
    if (::dladdr(caller, &found) == 0 || !found.dli_fname)
        return nullptr;
    void* library = ::dlopen(found.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    return library ? reinterpret_cast<JpegStart>(::dlsym(library, "jpeg_start_decompress")) : nullptr;
}

extern "C" boolean jpeg_start_decompress(j_decompress_ptr info)
{
    static const JpegStart libjpegs = libjpegsStart(__builtin_return_address(0));
    if (!libjpegs) {
        page.decodeRefused = true;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
        return FALSE;
    }
    if (!fitsThePage(info->image_width, info->image_height)) {
        page.decodeRefused = true;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
        return FALSE; // not reached: the engine's handler jumps back into it
    }
    static jpeg_progress_mgr scans{};
    scans.progress_monitor = jpegScansBound;
    if (!info->progress)
        info->progress = &scans;
    return libjpegs(info);
}
// Under ThreadSanitizer (a test build), the same libraries are left alone as
// in the test programs that start this one. Not instrumented: the tool asks
// for it as it starts, before it can record a call.
extern "C" [[gnu::no_sanitize_thread]] const char* __tsan_default_suppressions()
{
    return platform::threadCheckSuppressions();
}

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    // Ends with the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPROF, SIG_DFL);
    const std::string path = argv[1];
    const int pixelWidth = std::clamp(std::atoi(argv[2]), 1, 2048);
    const long long budget = std::atoll(argv[3]);
    const double pageSeconds = std::atof(argv[4]);

    (void)PdfPages(warmUpPage()).draw(0, 64);
    HelperProcess::limitMemoryGrowth(budget);
    std::set_new_handler([] { std::_Exit(PdfDrawingWire::kOutOfMemory); });

    // Reading and opening the document is its first page's work.
    HelperProcess::limitProcessorTime(pageSeconds);
    const PdfPages document = PdfPages::fromFile(path);
    if (!document.readable())
        return writeLine(std::string(PdfDrawingWire::kUnreadable) + "\n") ? 0 : 1;
    const int count = document.pageCount();
    if (!writeLine(PdfDrawingWire::pagesLine(count)))
        return 1;
    for (int i = 0; i < std::min(count, PdfPages::kMaxPages); ++i) {
        HelperProcess::limitProcessorTime(pageSeconds);
        page = {};
        const auto drawn = document.draw(i, pixelWidth);
        HelperProcess::limitProcessorTime(0);
        if (!drawn)
            continue;
        if (!writeLine(PdfDrawingWire::pageLine({drawn->width, drawn->height, page.leftOff}))
            || !writeAll(drawn->rgba.data(), drawn->rgba.size()))
            return 1;
    }
    return writeLine(std::string(PdfDrawingWire::kEnd) + "\n") ? 0 : 1;
}
