#pragma once
// Draws the toolkit's images with cairo: whole, stretched by their caps, or
// placed by a view's content mode. Each picture's surface is made once and kept
// with the picture, and so is a copy shrunk to each size it is drawn at much
// smaller than itself.
#include "platform/render/ShrunkCopies.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;

namespace platform {

enum class ContentMode;

class ImagePainter {
public:
    // Fills `rect` with the image; a resizable image keeps its caps unscaled.
    static void draw(cairo_t* cr, const ImagePtr& image, const Rect& rect, double alpha = 1);
    // Places the image in `bounds` as a view with that content mode shows it.
    static void drawInView(cairo_t* cr, const ImagePtr& image, const Rect& bounds, ContentMode mode);
    // Draws only the image's shape in `color` (tab icons in their tint).
    static void drawTinted(
        cairo_t* cr, const ImagePtr& image, const Rect& rect, double r, double g, double b, double a);
    // A premultiplied surface of the image's pixels as stored (ARGB, or RGB when
    // the picture is opaque); nullptr without pixels. Owned by the image.
    static cairo_surface_t* surface(const ImagePtr& image);
    // The image's surface shrunk to `width` × `height` pixels (ShrunkCopies::at):
    // made once and kept with the picture; nullptr when that does not shrink
    // it to half or less one way, or without pixels.
    static SurfaceRef shrunkSurface(const ImagePtr& image, int width, int height);
    // The shrunk copies made of the image's surface so far.
    static int shrunkCopiesMade(const ImagePtr& image);
};

} // namespace platform
