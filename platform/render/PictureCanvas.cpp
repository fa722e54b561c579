/*
 * Renders pictures off screen: a callback paints in points on a temporary cairo surface, and the
 * result is copied out as straight RGBA into an Image. The file icon and the camera shot are two
 * such callbacks, at scale 2 and scale 1. The callback runs before draw returns, and the surface
 * is gone by then, so a callback must not keep the context it was given.
 */
#include "platform/render/PictureCanvas.h"

#include "platform/render/PixelConversion.h"
#include "platform/render/TextBridge.h"
#include "platform/render/TextPainter.h"

#include <cairo.h>

#include <cmath>

namespace platform {

ImagePtr PictureCanvas::draw(double width, double height, double scale, const Draw& draw)
{
    // Rounds to whole pixels: 30.4 points at scale 2 become 61.
    int pw = static_cast<int>(std::lround(width * scale));
    int ph = static_cast<int>(std::lround(height * scale));
    if (pw <= 0 || ph <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw(cr, width, height);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before it is read. The surface has its own reference
    // and outlives the context destroyed above.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Copies the pixels out, as data is valid only until the surface is destroyed. The stride may
    // be wider than the pixels of a row.
    std::vector<std::uint8_t> rgba = PixelConversion::straightFromPremultiplied(data, pw, ph, stride);
    cairo_surface_destroy(surface);
    return Image::fromPixels(pw, ph, std::move(rgba), scale);
}

ImagePtr PictureCanvas::fileIcon(const std::string& label, double r, double g, double b, double width)
{
    // A width of 32 gives a height of 43, and so an image of 64 × 86 pixels.
    double height = std::round(width * 4 / 3);
    return draw(width, height, 2, [&](cairo_t* cr, double w, double h) {
        // The outline is at least one point wide. The page is inset by that width, since half of
        // the stroke falls outside its path.
        double fold = w * 0.3, line = std::max(1.0, w / 40);
        // The sheet with its folded corner.
        cairo_move_to(cr, line, line);
        cairo_line_to(cr, w - fold, line);
        cairo_line_to(cr, w - line, fold);
        cairo_line_to(cr, w - line, h - line);
        cairo_line_to(cr, line, h - line);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Keeps the path for the outline stroked next.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.7, 0.72, 0.75);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
        // The two inner edges of the fold; the page's outline already drew the slanted one.
        cairo_move_to(cr, w - fold, line);
        cairo_line_to(cr, w - fold, fold);
        cairo_line_to(cr, w - line, fold);
        cairo_stroke(cr);
        // A few text lines above the band.
        cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
        for (int i = 0; i < 3; ++i)
            cairo_rectangle(cr, w * 0.15, h * (0.3 + 0.09 * i), w * (i == 2 ? 0.4 : 0.55), line * 1.5);
        cairo_fill(cr);
        // The coloured band with the kind's label.
        double bandTop = h * 0.6, bandHeight = h * 0.28;
        cairo_set_source_rgb(cr, r, g, b);
        cairo_rectangle(cr, line, bandTop, w - 2 * line, bandHeight);
        cairo_fill(cr);
        TextStyle style;
        // Longer labels get smaller type. The length is in bytes, so one Chinese character of
        // three bytes counts as long. In a band 12 points high "PDF" is set at about 6.6 points
        // and "W" at 9.
        style.font = TextFont::boldSystemFont(std::max(6.0, bandHeight * (label.size() > 2 ? 0.55 : 0.75)));
        style.color = TextColor{1, 1, 1, 1};
        style.paragraph
            = ParagraphStyle{ParagraphStyle::Alignment::Center, ParagraphStyle::LineBreak::Clip, 0};
        double textHeight = style.font->pointSize() * 1.25;
        TextPainter::drawText(
            cr, AttributedText(label, style), {0, bandTop + (bandHeight - textHeight) / 2, w, textHeight}, 1);
    });
}

ImagePtr PictureCanvas::cameraShot(int number)
{
    return draw(640, 480, 1, [number](cairo_t* cr, double w, double h) {
        // A fraction that wraps at 1: shot 7 gives 0.959 and shot 8 gives 0.096, which takes the
        // sun back to the left.
        double hue = std::fmod(number * 0.137, 1.0);
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.7);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.25 + 0.3 * hue, 0.5, 0.85 - 0.3 * hue);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.8 - 0.2 * hue, 0.6);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        // The context holds its own reference to the pattern while it is the source.
        cairo_pattern_destroy(sky);
        // The sun, further along for each shot.
        cairo_set_source_rgb(cr, 1, 0.92, 0.55);
        cairo_arc(cr, w * (0.2 + 0.6 * hue), h * 0.3, 40, 0, 2 * M_PI);
        cairo_fill(cr);
        // Hills and a field.
        cairo_set_source_rgb(cr, 0.25, 0.5 - 0.15 * hue, 0.3);
        cairo_move_to(cr, 0, h * 0.7);
        // The ridge swings between 0.56 and 0.68 of the height, and the shot's number shifts the
        // wave. The lower corners then close the shape.
        for (int i = 0; i <= 32; ++i)
            cairo_line_to(cr, w * i / 32.0, h * (0.62 + 0.06 * std::sin(i * 0.5 + number)));
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        cairo_fill(cr);
        TextStyle style;
        style.font = TextFont::boldSystemFont(28);
        style.color = TextColor{1, 1, 1, 0.9};
        style.paragraph
            = ParagraphStyle{ParagraphStyle::Alignment::Center, ParagraphStyle::LineBreak::Clip, 0};
        TextPainter::drawText(
            cr, AttributedText("照片 " + std::to_string(number), style), {0, h - 60, w, 40}, 1);
    });
}

} // namespace platform
