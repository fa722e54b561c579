#pragma once
// The pages of one PDF document drawn as pixels, in the helper process that
// draws a preview's pages (hs-pdf-pages, started by PdfDrawing): a PDF comes
// from a download and may be made to take any time or memory inside poppler
// (forms that draw forms, pictures of billions of pixels), which only the
// helper's limits bound. What is asked of it is bounded by what it is: the
// file's size, the number of pages and the pixels of a page. poppler makes
// state its documents share without a lock: a process draws one document.
#include <cstdint>
#include <memory>
#include <optional>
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
    // The most pixels a picture on a page is drawn from (a scanned A4 page at
    // 300 dots an inch has 8.7 million; a phone camera's photo 12 million), as
    // Image bounds a picture file. A larger one is left off its page.
    static constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;

    struct Page {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba; // straight RGBA, opaque, row after row
    };

    // The document in `bytes` (no document: readable() is false).
    explicit PdfPages(const std::string& bytes);
    // The document in the file (a file over kMaxFileBytes is not read).
    static PdfPages fromFile(const std::string& path);

    bool readable() const { return document_ != nullptr; }
    // The pages the document has, as far as they are looked for: what its page
    // tree says, unless the tree ends before the kMaxPages it says it has at
    // least. A count poppler takes for no pages (past the number of objects,
    // or 0) is set to the pages written out in the file, when it has pages
    // written out (not packed in compressed object streams).
    int pageCount() const { return count_; }
    // Page `index` drawn on white at `pixelWidth` pixels, its height bounded;
    // nothing when the page has no size.
    std::optional<Page> draw(int index, int pixelWidth) const;

private:
    int declaredPages() const;
    int foundPages() const;

    std::shared_ptr<void> document_;
    int count_ = 0;
};

} // namespace platform
