#include "platform/ui/PdfPages.h"
#include "platform/foundation/ThreadTime.h"

#include "platform/foundation/FileSystem.h"
#include "platform/ui/PopplerLibrary.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

namespace platform {

namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<class T>
using GOwned = std::unique_ptr<T, GObjectRelease>;

// One page drawn on white at `pixelWidth` pixels, its height bounded.
ImagePtr drawPdfPage(const PopplerLibrary& poppler, PopplerPage* page, int pixelWidth)
{
    double pointWidth = 0, pointHeight = 0;
    poppler.pageGetSize(page, &pointWidth, &pointHeight);
    if (!(pointWidth > 0) || !(pointHeight > 0))
        return nullptr;
    const double scale = pixelWidth / pointWidth;
    const int pixelHeight
        = std::max(1, int(std::lround(std::min(pointHeight * scale, pixelWidth * PdfPages::kMaxAspect))));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    poppler.pageRender(page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // RGB24 keeps each pixel as a native 32-bit word 0xXXRRGGBB, opaque.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> rgba(std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4);
    for (int y = 0; y < pixelHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::uint8_t* out = rgba.data() + std::size_t(y) * std::size_t(pixelWidth) * 4;
        for (int x = 0; x < pixelWidth; ++x, out += 4) {
            out[0] = std::uint8_t(row[x] >> 16);
            out[1] = std::uint8_t(row[x] >> 8);
            out[2] = std::uint8_t(row[x]);
            out[3] = 255;
        }
    }
    cairo_surface_destroy(surface);
    return Image::fromPixels(pixelWidth, pixelHeight, std::move(rgba), PdfPages::kPixelsPerPoint);
}

} // namespace

PdfPages::Result PdfPages::render(const std::string& path, double width, const std::atomic<bool>& stop)
{
    Result result;
    std::string missing;
    const PopplerLibrary* poppler = PopplerLibrary::load(missing);
    if (!poppler)
        return result; // no PDF engine: the preview says it cannot show the file
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes)
        return result;
    auto bytes = FileSystem::readFile(path);
    if (!bytes)
        return result;
    GBytes* data = g_bytes_new(bytes->data(), bytes->size());
    GError* failure = nullptr;
    GOwned<PopplerDocument> document(poppler->documentNewFromBytes(data, nullptr, &failure));
    g_bytes_unref(data);
    if (failure)
        g_error_free(failure);
    if (!document)
        return result;
    result.readable = true;
    result.pageCount = poppler->documentGetNPages(document.get());
    const int pixelWidth = std::max(1, int(std::lround(width * kPixelsPerPoint)));
    const double end = threadProcessorSeconds() + kMaxProcessorSeconds;
    for (int i = 0; i < std::min(result.pageCount, kMaxPages) && !stop.load(); ++i) {
        if (threadProcessorSeconds() > end)
            break;
        GOwned<PopplerPage> page(poppler->documentGetPage(document.get(), i));
        if (!page)
            break;
        if (auto picture = drawPdfPage(*poppler, page.get(), pixelWidth))
            result.pages.push_back(std::move(picture));
    }
    return result;
}

} // namespace platform
