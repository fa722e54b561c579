#include "platform/ui/PdfPages.h"

#include "platform/foundation/FileSystem.h"
#include "platform/ui/PopplerLibrary.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<class T>
using GOwned = std::unique_ptr<T, GObjectRelease>;

const PopplerLibrary* poppler()
{
    std::string missing;
    return PopplerLibrary::load(missing);
}

} // namespace

PdfPages::PdfPages(const std::string& bytes)
{
    const PopplerLibrary* library = poppler();
    if (!library)
        return; // no PDF engine: the preview says it cannot show the file
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* failure = nullptr;
    PopplerDocument* document = library->documentNewFromBytes(data, nullptr, &failure);
    g_bytes_unref(data);
    if (failure)
        g_error_free(failure);
    if (document)
        document_ = std::shared_ptr<void>(document, [](void* object) { g_object_unref(object); });
}

PdfPages PdfPages::fromFile(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto bytes = !error && size <= kMaxFileBytes ? FileSystem::readFirst(path, kMaxFileBytes) : std::nullopt;
    // Bytes that are no PDF open no document.
    return PdfPages(bytes.value_or(std::string()));
}

int PdfPages::pageCount() const
{
    return document_ ? poppler()->documentGetNPages(static_cast<PopplerDocument*>(document_.get())) : 0;
}

std::optional<PdfPages::Page> PdfPages::draw(int index, int pixelWidth) const
{
    if (!document_ || index < 0 || index >= pageCount() || pixelWidth < 1)
        return std::nullopt;
    const PopplerLibrary& library = *poppler();
    GOwned<PopplerPage> page(library.documentGetPage(static_cast<PopplerDocument*>(document_.get()), index));
    if (!page)
        return std::nullopt;
    double pointWidth = 0, pointHeight = 0;
    library.pageGetSize(page.get(), &pointWidth, &pointHeight);
    if (!(pointWidth > 0) || !(pointHeight > 0))
        return std::nullopt;
    const double scale = pixelWidth / pointWidth;
    const int pixelHeight
        = std::max(1, int(std::lround(std::min(pointHeight * scale, pixelWidth * kMaxAspect))));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    library.pageRender(page.get(), cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // RGB24 keeps each pixel as a native 32-bit word 0xXXRRGGBB, opaque.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Page drawn{pixelWidth, pixelHeight, {}};
    drawn.rgba.resize(std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4);
    for (int y = 0; y < pixelHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::uint8_t* out = drawn.rgba.data() + std::size_t(y) * std::size_t(pixelWidth) * 4;
        for (int x = 0; x < pixelWidth; ++x, out += 4) {
            out[0] = std::uint8_t(row[x] >> 16);
            out[1] = std::uint8_t(row[x] >> 8);
            out[2] = std::uint8_t(row[x]);
            out[3] = 255;
        }
    }
    cairo_surface_destroy(surface);
    return drawn;
}

} // namespace platform
