#pragma once
// The first pages of a PDF file as pictures, for the document preview. A PDF
// comes from a download and may be made to stall whatever draws it (thousands
// of pages, a page of 1 by 100,000 points, content slow to draw), so what is
// drawn is bounded by what it is: the file's size, the number of pages and the
// pixels of a page; the caller may stop it between pages (a closed preview). It draws on the
// calling thread, one document at a time (poppler makes state its documents
// share without a lock): the preview runs it on one thread of its own.
#include "platform/ui/Image.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class PdfPages {
public:
    // A larger file is not read (a phone document of hundreds of pages fits).
    static constexpr std::uintmax_t kMaxFileBytes = 32ULL * 1024 * 1024;
    // Pages drawn at most; the rest are counted, not drawn.
    static constexpr int kMaxPages = 10;
    // A page is drawn this many pixels to a point of the width it is shown at,
    // and at most kMaxAspect times as high as wide (a taller page is cut).
    static constexpr double kPixelsPerPoint = 2;
    static constexpr double kMaxAspect = 3;
    // A far backstop, never met by a real document on a slow, loaded machine:
    // no further page is started once drawing has taken this much of the
    // drawing thread's processor time (the same in every build). Which pages
    // show is decided by kMaxPages, not by the machine's speed.
    static constexpr double kMaxProcessorSeconds = 60;

    struct Result {
        bool readable = false; // a PDF that opened
        int pageCount = 0; // pages the document has
        std::vector<ImagePtr> pages; // the pages drawn, first first (scale kPixelsPerPoint)
    };

    // Draws the pages of the file at `width` points wide; `stop` is read between
    // pages.
    static Result render(const std::string& path, double width, const std::atomic<bool>& stop);
};

} // namespace platform
