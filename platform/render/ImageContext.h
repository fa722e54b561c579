#pragma once
// Drawing into a new image with cairo: a canvas of a size in points at a
// scale, where pictures, filled rectangles, text and whole views are drawn
// (under an optional transform), then taken out as an upright image. The
// helpers below are the common uses: cutting a rectangle out of a picture,
// scaling it, redrawing it upright, and snapshots of views.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class View;

class ImageContext {
public:
    // A transparent canvas (white when opaque); scale 0 means the screen's.
    ImageContext(Size size, bool opaque = false, double scale = 1);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    cairo_t* cairo() const { return cr_; }

    // The transform applies to everything drawn after it (points, y down).
    void translate(double x, double y);
    void rotate(double radians);
    void scaleBy(double sx, double sy);

    void fillRect(const Rect& rect, const Color& color);
    // The picture (its orientation applied) stretched over `rect`.
    void drawImage(const ImagePtr& image, const Rect& rect, double alpha = 1);
    // Text laid out in `rect` as a label with these settings shows it.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
        TextAlignment alignment = TextAlignment::Left, int numberOfLines = 0);
    // The view and its subviews with the view's top-left corner at `origin`.
    void drawView(const View& view, Point origin = {});

    // What was drawn so far, as an upright image of the context's scale.
    ImagePtr image() const;

private:
    Size size_;
    double scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

class ImageDrawing {
public:
    // The rectangle (in points, times the picture's scale) cut out of the stored
    // bitmap, ignoring its orientation; the result keeps scale and orientation.
    // Cut to the bitmap; nullptr when nothing of it is left.
    static ImagePtr crop(const ImagePtr& image, const Rect& rect);
    // The picture drawn into `size` points at `scale`.
    static ImagePtr scaled(const ImagePtr& image, Size size, double scale = 1);
    // An upright copy of the picture's displayed size and scale; an upright
    // picture comes back unchanged.
    static ImagePtr upright(const ImagePtr& image);
    // The view's bounds as a picture (opaque: white below it).
    static ImagePtr snapshot(const View& view, double scale = 0, bool opaque = false);
    // A picture of the text alone, sized to fit it (within `maxWidth` when given).
    static ImagePtr textImage(
        const std::string& text, const Font& font, const Color& color, double maxWidth = 0, double scale = 0);
};

} // namespace platform
