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
#include <utility>
#include <vector>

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

// Whether the keyword `word` stands whole at `at` ("obj", not the end of "endobj").
bool keywordAt(std::string_view bytes, std::size_t at, std::string_view word)
{
    return bytes.compare(at, word.size(), word) == 0 && (at == 0 || isDelimiterOrSpace(bytes[at - 1]))
        && (at + word.size() == bytes.size() || isDelimiterOrSpace(bytes[at + word.size()]));
}

// Where the next keyword `word` stands whole in `bytes` from `at` on (npos when nowhere).
std::size_t findKeyword(std::string_view bytes, std::string_view word, std::size_t at)
{
    for (at = bytes.find(word, at); at != std::string_view::npos; at = bytes.find(word, at + 1))
        if (keywordAt(bytes, at, word))
            return at;
    return std::string_view::npos;
}

// The next place of a keyword from a place that only moves on: each keyword
// is looked for once across the file, however many objects it has.
class NextKeyword {
public:
    NextKeyword(std::string_view bytes, std::string_view word) : bytes_(bytes), word_(word) { }
    std::size_t from(std::size_t at)
    {
        if (at_ != std::string_view::npos && (!found_ || at_ < at)) {
            at_ = findKeyword(bytes_, word_, at);
            found_ = true;
        }
        return at_;
    }

private:
    std::string_view bytes_, word_;
    std::size_t at_ = 0;
    bool found_ = false;
};

// The objects written out in the file ("n g obj" … "endobj"), each up to its
// stream, if it has one: what a page's content or a picture holds is no
// object's dictionary, whatever it reads like ("(/Count 5) Tj").
std::vector<std::pair<std::size_t, std::size_t>> writtenObjects(std::string_view bytes)
{
    NextKeyword object(bytes, "obj"), objectEnd(bytes, "endobj"), stream(bytes, "stream"),
        streamEnd(bytes, "endstream");
    std::vector<std::pair<std::size_t, std::size_t>> objects;
    for (std::size_t at = object.from(0); at != std::string_view::npos;) {
        const std::size_t start = at + 3;
        const std::size_t end = std::min({objectEnd.from(start), stream.from(start), object.from(start)});
        objects.emplace_back(start, std::min(end, bytes.size()));
        if (end == std::string_view::npos)
            break;
        // A stream's bytes are passed over to its end.
        const std::size_t next = keywordAt(bytes, end, "stream") ? streamEnd.from(end) : end;
        if (next == std::string_view::npos)
            break;
        at = object.from(next + 1);
    }
    return objects;
}

// Whether the object's dictionary says it is of the type `type` ("/Pages").
bool isOfType(std::string_view object, std::string_view type)
{
    for (std::size_t at = findName(object, "/Type", 0); at != std::string_view::npos;
         at = findName(object, "/Type", at + 1)) {
        const std::size_t value = skipSpace(object, at + 5);
        if (findName(object, type, value) == value)
            return true;
    }
    return false;
}

// `bytes` with the count of each page-tree object ("/Type /Pages") that
// differs from the page objects written out ("/Type /Page": "/Count 100000",
// or 0, over one page) set to them, in as many digits (leading zeros), so that
// no object moves; nothing when there is no such count, or no page object to
// count. Counts of other objects (an outline's) and the bytes of streams (a
// page's text) are left as they are.
std::optional<std::string> withCountsOfWrittenPages(const std::string& bytes)
{
    const auto objects = writtenObjects(bytes);
    const std::size_t pages = std::count_if(objects.begin(), objects.end(), [&](const auto& object) {
        return isOfType(std::string_view(bytes).substr(object.first, object.second - object.first), "/Page");
    });
    if (pages == 0)
        return std::nullopt;
    const std::string digits = std::to_string(pages);
    std::string fixed = bytes;
    bool changed = false;
    for (const auto& [start, end] : objects) {
        const std::string_view object = std::string_view(fixed).substr(start, end - start);
        if (!isOfType(object, "/Pages"))
            continue;
        for (std::size_t at = findName(object, "/Count", 0); at != std::string_view::npos;
             at = findName(object, "/Count", at + 1)) {
            const std::size_t first = start + skipSpace(object, at + 6);
            std::size_t last = first;
            while (last < end && std::isdigit(static_cast<unsigned char>(fixed[last])))
                ++last;
            // A sign, no number, or too few digits for the pages: left as it is.
            if (last - first < digits.size())
                continue;
            const std::string count = std::string(last - first - digits.size(), '0') + digits;
            if (fixed.compare(first, last - first, count) != 0) {
                fixed.replace(first, count.size(), count);
                changed = true;
            }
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
    // The page's own pixels, not made by cairo_image_surface_create: that is
    // how the drawing process counts the page's pictures (PdfPagesMain.cpp).
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, pixelWidth);
    if (stride <= 0)
        return std::nullopt;
    std::vector<unsigned char> pixels(std::size_t(stride) * std::size_t(pixelHeight));
    cairo_surface_t* surface
        = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight, stride);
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
    const unsigned char* data = pixels.data();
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
