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
    // What the pictures of one page are drawn from, each time a picture is
    // drawn counted (one picture drawn four times is four): decoding them is
    // nearly all of a page of photos' work, half a second of processor time
    // for each 16 million pixels of a camera's progressive JPEG, and about a
    // tenth of a millisecond for each picture however small. At these bounds
    // a page takes under a second (two such photos: 0.95 s; 2,000 icons:
    // 0.31 s, beside two busy loops a core, bench/PreviewBench.cpp), a fifth
    // of its processor time (PdfDrawing::kMaxPageSeconds). A picture past
    // what is left of the page's bounds is left off it, the pictures drawn
    // before it shown (an album page of six photos shows two).
    static constexpr long long kMaxPagePicturePixels = 2 * kMaxPicturePixels;
    static constexpr int kMaxPagePictures = 2000;
    // A progressive JPEG's scans at most, each a pass over the whole picture
    // (a few bytes can make one), as Image bounds a picture file's.
    static constexpr int kMaxJpegScans = 100;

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
