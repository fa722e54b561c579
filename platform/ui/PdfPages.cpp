#include "platform/ui/PdfPages.h"

#include "platform/foundation/FileSystem.h"
#include "platform/ui/PopplerLibrary.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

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

std::shared_ptr<void> openDocument(const PopplerLibrary& library, const std::string& bytes)
{
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* failure = nullptr;
    PopplerDocument* document = library.documentNewFromBytes(data, nullptr, &failure);
    g_bytes_unref(data);
    if (failure)
        g_error_free(failure);
    if (!document)
        return nullptr;
    return std::shared_ptr<void>(document, [](void* object) { g_object_unref(object); });
}

bool isDelimiterOrSpace(char c)
{
    return std::strchr(" \t\r\n\f/<>[]()%", c) != nullptr || c == '\0';
}

// Where `name` (a PDF name, "/Type") stands whole in `bytes` from `at` on
// (npos when nowhere): not the start of a longer name.
std::size_t findName(std::string_view bytes, std::string_view name, std::size_t at)
{
    for (at = bytes.find(name, at); at != std::string_view::npos; at = bytes.find(name, at + 1))
        if (at + name.size() == bytes.size() || isDelimiterOrSpace(bytes[at + name.size()]))
            return at;
    return std::string_view::npos;
}

std::size_t skipSpace(std::string_view bytes, std::size_t at)
{
    while (at < bytes.size() && std::strchr(" \t\r\n\f", bytes[at]) && bytes[at] != '\0')
        ++at;
    return at;
}

// The page objects written out in the file ("/Type /Page"): as many as it
// has pages at most, unless its objects are packed in compressed streams.
std::size_t writtenPageObjects(std::string_view bytes)
{
    std::size_t pages = 0;
    for (std::size_t at = findName(bytes, "/Type", 0); at != std::string_view::npos;
         at = findName(bytes, "/Type", at + 1)) {
        const std::size_t value = skipSpace(bytes, at + 5);
        if (findName(bytes, "/Page", value) == value)
            ++pages;
    }
    return pages;
}

// `bytes` with each page count written out that differs from the page
// objects written out ("/Count 100000", or 0, over one page) set to them, in
// as many digits (leading zeros), so that no object moves; nothing when there
// is no such count, or no page object to count.
std::optional<std::string> withCountsOfWrittenPages(const std::string& bytes)
{
    const std::size_t pages = writtenPageObjects(bytes);
    if (pages == 0)
        return std::nullopt;
    const std::string digits = std::to_string(pages);
    std::string fixed = bytes;
    bool changed = false;
    for (std::size_t at = findName(fixed, "/Count", 0); at != std::string::npos; at = findName(fixed, "/Count", at + 1)) {
        const std::size_t first = skipSpace(fixed, at + 6);
        std::size_t end = first;
        while (end < fixed.size() && std::isdigit(static_cast<unsigned char>(fixed[end])))
            ++end;
        // A sign, no number, or too few digits for the pages: left as it is.
        if (end - first < digits.size())
            continue;
        const std::string count = std::string(end - first - digits.size(), '0') + digits;
        if (fixed.compare(first, end - first, count) != 0) {
            fixed.replace(first, count.size(), count);
            changed = true;
        }
    }
    return changed ? std::optional<std::string>(std::move(fixed)) : std::nullopt;
}

} // namespace

PdfPages::PdfPages(const std::string& bytes)
{
    const PopplerLibrary* library = poppler();
    if (!library)
        return; // no PDF engine: the preview says it cannot show the file
    document_ = openDocument(*library, bytes);
    // poppler takes a document whose page count says more than it has
    // objects, or none, for one of no pages at all: such a count lies, and the
    // document is opened again with the count of the pages it writes out.
    if (document_ && declaredPages() == 0)
        if (const auto fixed = withCountsOfWrittenPages(bytes))
            if (auto repaired = openDocument(*library, *fixed))
                document_ = std::move(repaired);
    count_ = foundPages();
}

PdfPages PdfPages::fromFile(const std::string& path)
{
    const auto bytes = FileSystem::readWithin(path, kMaxFileBytes);
    // Bytes that are no PDF open no document.
    return PdfPages(bytes.value_or(std::string()));
}

int PdfPages::declaredPages() const
{
    return document_ ? poppler()->documentGetNPages(static_cast<PopplerDocument*>(document_.get())) : 0;
}

int PdfPages::foundPages() const
{
    const int declared = declaredPages();
    for (int index = 0; index < std::min(declared, kMaxPages); ++index) {
        GOwned<PopplerPage> page(poppler()->documentGetPage(static_cast<PopplerDocument*>(document_.get()), index));
        if (!page)
            return index; // the page tree ends before the count
    }
    return declared;
}

std::optional<PdfPages::Page> PdfPages::draw(int index, int pixelWidth) const
{
    if (!document_ || index < 0 || index >= count_ || pixelWidth < 1)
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
