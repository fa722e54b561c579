#include "platform/render/ImagePainter.h"

#include "platform/render/PixelConversion.h"
#include "platform/render/PixelMemory.h"
#include "platform/render/ShrunkCopies.h"
#include "platform/ui/View.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace platform {

namespace {

// A surface's pixel memory, released with the surface.
struct SurfacePixels {
    unsigned char* data = nullptr;
    std::size_t bytes = 0;

    static void release(void* p)
    {
        auto* pixels = static_cast<SurfacePixels*>(p);
        PixelMemory::release(pixels->data, pixels->bytes);
        delete pixels;
    }
};

cairo_surface_t* makeSurface(const Image& image)
{
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    if (w <= 0 || h <= 0 || stride <= 0)
        return nullptr;
    // The picture's pixels land in the surface's own buffer and are converted
    // there: a bundle picture is decoded into it directly, with no second copy.
    const std::size_t bytes = std::size_t(stride) * std::size_t(h);
    auto* pixels = new SurfacePixels{static_cast<unsigned char*>(PixelMemory::allocate(bytes)), bytes};
    // Cairo's pixels are 32-bit ARGB words in the machine's byte order.
    constexpr Image::ChannelOrder cairoOrder
        = std::endian::native == std::endian::little ? Image::ChannelOrder::Bgra : Image::ChannelOrder::Argb;
    if (!pixels->data || !image.copyPixels(pixels->data, std::size_t(stride), cairoOrder)) {
        SurfacePixels::release(pixels);
        return nullptr;
    }
    // Opaque pictures become surfaces without alpha, which cairo copies instead of blending.
    // One known opaque by its header (every alpha filled in by the decoder) needs no pass.
    const bool opaque = image.isKnownOpaque() || PixelConversion::premultiplyInPlace(pixels->data, w, h, stride);
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        pixels->data, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h, stride);
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(s, &ownedPixels, pixels, SurfacePixels::release)
            != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        SurfacePixels::release(pixels);
        return nullptr;
    }
    return s;
}

// What is kept with a picture's pixels: its surface, and the copies of it
// shrunk to the sizes it is drawn at.
class KeptSurface final : public Image::DrawingSurface {
public:
    explicit KeptSurface(cairo_surface_t* surface)
        : surface_(surface)
        , shrunk_(surface)
    {
    }
    ~KeptSurface() override { cairo_surface_destroy(surface_); }

    cairo_surface_t* surface() const { return surface_; }
    ShrunkCopies& shrunk() { return shrunk_; }
    std::size_t heldBytes() const override
    {
        return std::size_t(cairo_image_surface_get_stride(surface_))
            * std::size_t(cairo_image_surface_get_height(surface_))
            + shrunk_.heldBytes();
    }

private:
    cairo_surface_t* surface_;
    ShrunkCopies shrunk_;
};

KeptSurface* keptSurface(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    // Converted once, kept with the picture's pixels and released with them.
    Image::Surface kept = image->drawingSurface([](const Image& pixels) -> Image::Surface {
        cairo_surface_t* s = makeSurface(pixels);
        if (!s)
            return nullptr;
        return std::make_shared<KeptSurface>(s);
    });
    return static_cast<KeptSurface*>(kept.get());
}

// The device pixels a distance of (dx, dy) in user space covers, rounded up.
int devicePixels(cairo_t* cr, double dx, double dy)
{
    cairo_user_to_device_distance(cr, &dx, &dy);
    return int(std::min(std::ceil(std::hypot(dx, dy)), double(Image::kMaxPixels)));
}

// The surface drawn in the image's own point size, orientation applied. A
// picture drawn much smaller than its pixels draws from a copy shrunk to the
// device pixels it covers.
void paintSurface(cairo_t* cr, const Image& image, KeptSurface& kept, double alpha)
{
    cairo_surface_t* s = kept.surface();
    const double w = double(image.pixelWidth()) / image.scale();
    const double h = double(image.pixelHeight()) / image.scale();
    cairo_save(cr);
    switch (image.orientation()) {
    case ImageOrientation::Down:
        cairo_translate(cr, w, h);
        cairo_rotate(cr, M_PI);
        break;
    case ImageOrientation::Left:
        cairo_translate(cr, 0, w);
        cairo_rotate(cr, -M_PI / 2);
        break;
    case ImageOrientation::Right:
        cairo_translate(cr, h, 0);
        cairo_rotate(cr, M_PI / 2);
        break;
    case ImageOrientation::UpMirrored:
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
        break;
    case ImageOrientation::DownMirrored:
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        break;
    case ImageOrientation::LeftMirrored:
        cairo_translate(cr, h, w);
        cairo_rotate(cr, -M_PI / 2);
        cairo_scale(cr, -1, 1);
        break;
    case ImageOrientation::RightMirrored:
        cairo_rotate(cr, M_PI / 2);
        cairo_scale(cr, -1, 1);
        cairo_translate(cr, 0, -h);
        break;
    case ImageOrientation::Up:
        break;
    }
    cairo_scale(cr, 1 / image.scale(), 1 / image.scale());
    const int pixelWidth = cairo_image_surface_get_width(s), pixelHeight = cairo_image_surface_get_height(s);
    const SurfaceRef shrunk = kept.shrunk().at(devicePixels(cr, pixelWidth, 0), devicePixels(cr, 0, pixelHeight));
    if (shrunk) {
        cairo_scale(cr, double(pixelWidth) / cairo_image_surface_get_width(shrunk.get()),
            double(pixelHeight) / cairo_image_surface_get_height(shrunk.get()));
        s = shrunk.get();
    }
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Draws the source region `from` (points of the image) into `to`.
void drawPiece(
    cairo_t* cr, const Image& image, KeptSurface& kept, const Rect& from, const Rect& to, double alpha)
{
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.x(), to.y());
    cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
    cairo_translate(cr, -from.x(), -from.y());
    paintSurface(cr, image, kept, alpha);
    cairo_restore(cr);
}

} // namespace

cairo_surface_t* ImagePainter::surface(const ImagePtr& image)
{
    KeptSurface* kept = keptSurface(image);
    return kept ? kept->surface() : nullptr;
}

SurfaceRef ImagePainter::shrunkSurface(const ImagePtr& image, int width, int height)
{
    KeptSurface* kept = keptSurface(image);
    return kept ? kept->shrunk().at(width, height) : nullptr;
}

int ImagePainter::shrunkCopiesMade(const ImagePtr& image)
{
    KeptSurface* kept = keptSurface(image);
    return kept ? kept->shrunk().made() : 0;
}

void ImagePainter::draw(cairo_t* cr, const ImagePtr& image, const Rect& rect, double alpha)
{
    KeptSurface* kept = keptSurface(image);
    if (!kept || rect.width() <= 0 || rect.height() <= 0)
        return;
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    if (!image->isResizable()) {
        drawPiece(cr, *image, *kept, Rect(0, 0, size.width, size.height), rect, alpha);
        return;
    }
    // Nine pieces: corners keep their size, edges stretch one way, the middle both.
    EdgeInsets caps = image->capInsets();
    const double l = std::min(caps.left, size.width), r = std::min(caps.right, size.width - l);
    const double t = std::min(caps.top, size.height), b = std::min(caps.bottom, size.height - t);
    const double sx[] = {0, l, size.width - r, size.width};
    const double sy[] = {0, t, size.height - b, size.height};
    const double dl = std::min(l, rect.width() / 2), dr = std::min(r, rect.width() / 2);
    const double dt = std::min(t, rect.height() / 2), db = std::min(b, rect.height() / 2);
    double dx[] = {rect.x(), rect.x() + dl, rect.x() + rect.width() - dr, rect.x() + rect.width()};
    double dy[] = {rect.y(), rect.y() + dt, rect.y() + rect.height() - db, rect.y() + rect.height()};
    // The pieces meet on whole device pixels: two pieces that each cover part
    // of one pixel, painted one over the other, leave it partly see-through, a
    // light line across a filled picture wherever it lies between pixels.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0) {
        const auto snap = [](double at, double scale, double offset) {
            return (std::round(at * scale + offset) - offset) / scale;
        };
        for (int i : {1, 2}) {
            dx[i]
                = std::clamp(snap(dx[i], m.xx, m.x0), std::min(dx[i - 1], dx[3]), std::max(dx[i - 1], dx[3]));
            dy[i]
                = std::clamp(snap(dy[i], m.yy, m.y0), std::min(dy[i - 1], dy[3]), std::max(dy[i - 1], dy[3]));
        }
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // A stretched part of zero width stretches the pixel next to it.
            if (from.width() <= 0 && col == 1)
                from = Rect(std::min(l, size.width - 1), from.y(), 1, from.height());
            if (from.height() <= 0 && row == 1)
                from = Rect(from.x(), std::min(t, size.height - 1), from.width(), 1);
            drawPiece(cr, *image, *kept, from,
                Rect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]), alpha);
        }
}

void ImagePainter::drawInView(cairo_t* cr, const ImagePtr& image, const Rect& bounds, ContentMode mode)
{
    if (!image)
        return;
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    const double W = bounds.width(), H = bounds.height();
    double w = size.width, h = size.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        draw(cr, image, bounds);
        return;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double fx = W / w, fy = H / h;
        const double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        w *= f;
        h *= f;
        break;
    }
    default:
        break;
    }
    double x = bounds.x() + (W - w) / 2, y = bounds.y() + (H - h) / 2;
    switch (mode) {
    case ContentMode::Top:
        y = bounds.y();
        break;
    case ContentMode::Bottom:
        y = bounds.y() + H - h;
        break;
    case ContentMode::Left:
        x = bounds.x();
        break;
    case ContentMode::Right:
        x = bounds.x() + W - w;
        break;
    case ContentMode::TopLeft:
        x = bounds.x(), y = bounds.y();
        break;
    case ContentMode::TopRight:
        x = bounds.x() + W - w, y = bounds.y();
        break;
    case ContentMode::BottomLeft:
        x = bounds.x(), y = bounds.y() + H - h;
        break;
    case ContentMode::BottomRight:
        x = bounds.x() + W - w, y = bounds.y() + H - h;
        break;
    default:
        break;
    }
    draw(cr, image, Rect(x, y, w, h));
}

void ImagePainter::drawTinted(
    cairo_t* cr, const ImagePtr& image, const Rect& rect, double r, double g, double b, double a)
{
    if (!surface(image))
        return;
    cairo_push_group(cr);
    draw(cr, image, rect);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
}

} // namespace platform
