/*
 * Draws into an in-memory cairo surface through a context scaled once at the start, so callers
 * work in points while the surface holds pixels. Drawing calls add to the same surface, and
 * image() converts what is there into a separate picture. The ImageDrawing helpers mostly make a
 * short-lived canvas, draw one thing and take the image; crop instead copies stored pixels
 * directly, without cairo.
 */
#include "platform/render/ImageContext.h"

#include "platform/render/ImagePainter.h"
#include "platform/render/PixelConversion.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_(size), scale_(scale > 0 ? scale : Screen::mainScreen().scale())
{
    // Rounded to whole pixels and at least one: 10.3 points at scale 2 is 20.6, so 21 pixels, and
    // an empty size still gives a 1 by 1 surface.
    const int w = std::max(1, int(std::lround(size.width * scale_)));
    const int h = std::max(1, int(std::lround(size.height * scale_)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    if (opaque) {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
    cairo_scale(cr_, scale_, scale_);
}

ImageContext::~ImageContext()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Transforms add up, and the latest acts on coordinates first: after translate(10, 0) and
// scaleBy(2, 2), x = 5 lands at 20 points; in the other order it lands at 30.
void ImageContext::translate(double x, double y)
{
    cairo_translate(cr_, x, y);
}

void ImageContext::rotate(double radians)
{
    cairo_rotate(cr_, radians);
}

void ImageContext::scaleBy(double sx, double sy)
{
    cairo_scale(cr_, sx, sy);
}

void ImageContext::fillRect(const Rect& rect, const Color& color)
{
    cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), color.alpha());
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr_);
}

void ImageContext::drawImage(const ImagePtr& image, const Rect& rect, double alpha)
{
    ImagePainter::draw(cr_, image, rect, alpha);
}

void ImageContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
    TextAlignment alignment, int numberOfLines)
{
    Label label(rect);
    label.setText(text);
    label.setFont(font);
    label.setTextColor(color);
    label.setTextAlignment(alignment);
    label.setNumberOfLines(numberOfLines);
    // No shift is needed as in drawView below, because the label's frame is already the wanted
    // rect.
    ViewRenderer::drawView(cr_, label);
}

void ImageContext::drawView(const View& view, Point origin)
{
    cairo_save(cr_);
    const Rect frame = view.frame();
    // The frame's own position is taken off so that the view lands at origin: a frame at (30, 40)
    // drawn at (5, 5) shifts by (-25, -35). The save and restore keep this shift from later
    // drawing.
    cairo_translate(cr_, origin.x - frame.x(), origin.y - frame.y());
    ViewRenderer::drawView(cr_, view);
    cairo_restore(cr_);
}

ImagePtr ImageContext::image() const
{
    // Cairo requires a flush before the surface's memory is read directly, or pending drawing
    // could be missed.
    cairo_surface_flush(surface_);
    const int w = cairo_image_surface_get_width(surface_);
    const int h = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Cairo stores colours multiplied by alpha and rows that may be padded, hence the conversion
    // and the stride. The result is a new buffer, so drawing on afterwards leaves this image
    // unchanged.
    std::vector<std::uint8_t> rgba = PixelConversion::straightFromPremultiplied(data, w, h, stride);
    return Image::fromPixels(w, h, std::move(rgba), scale_);
}

ImagePtr ImageDrawing::crop(const ImagePtr& image, const Rect& rect)
{
    if (!image || !image->hasPixels())
        return nullptr;
    const double s = image->scale();
    // Edges round outward so that partly covered pixels are kept: at scale 2, x = 1.3 and width 2
    // span 2.6 to 6.6, which takes pixels 2 up to 7, five columns.
    const int x0 = std::max(0, int(std::floor(rect.x() * s)));
    const int y0 = std::max(0, int(std::floor(rect.y() * s)));
    const int x1 = std::min(image->pixelWidth(), int(std::ceil((rect.x() + rect.width()) * s)));
    const int y1 = std::min(image->pixelHeight(), int(std::ceil((rect.y() + rect.height()) * s)));
    // This must come before the sizes below, where a negative width cast to size_t would become
    // huge.
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const auto& src = image->rgba();
    for (int y = 0; y < h; ++y) {
        const auto* from = &src[(static_cast<size_t>(y0 + y) * image->pixelWidth() + x0) * 4];
        std::copy(from, from + static_cast<size_t>(w) * 4, &rgba[static_cast<size_t>(y) * w * 4]);
    }
    auto cut = Image::fromPixels(w, h, std::move(rgba), s);
    return cut->withOrientation(image->orientation());
}

ImagePtr ImageDrawing::scaled(const ImagePtr& image, Size size, double scale)
{
    if (!image)
        return nullptr;
    ImageContext context(size, false, scale);
    context.drawImage(image, Rect(0, 0, size.width, size.height));
    return context.image();
}

ImagePtr ImageDrawing::upright(const ImagePtr& image)
{
    if (!image || image->orientation() == ImageOrientation::Up || !image->hasPixels())
        return image;
    // Drawing applies the orientation, so redrawing at the same size and scale turns the pixels
    // themselves upright.
    return scaled(image, image->size(), image->scale());
}

ImagePtr ImageDrawing::snapshot(const View& view, double scale, bool opaque)
{
    const Rect b = view.bounds();
    ImageContext context(b.size, opaque, scale);
    context.drawView(view);
    return context.image();
}

ImagePtr ImageDrawing::textImage(
    const std::string& text, const Font& font, const Color& color, double maxWidth, double scale)
{
    // Measured first because a canvas cannot grow once made; the text is then laid out in exactly
    // that size.
    const Size fit = TextMeasure::measure(text, font, maxWidth);
    ImageContext context(fit, false, scale);
    context.drawText(text, Rect(0, 0, fit.width, fit.height), font, color);
    return context.image();
}

} // namespace platform
