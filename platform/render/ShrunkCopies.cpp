/*
 * Keeps shrunken copies of one cairo picture, keyed by exact pixel size, within a budget of half
 * the picture's bytes. A request must pass the size test; then, under the mutex, it either renews
 * a kept copy's use stamp or paints a new copy, drops the stalest ones and keeps the new one if it
 * fits. Callers receive a cairo reference of their own, so a copy dropped from the list stays
 * alive until the last draw holding it lets go.
 */
#include "platform/render/ShrunkCopies.h"

#include <cairo.h>

#include <algorithm>

namespace platform {

namespace {

// Stride includes any row padding, so this counts the pixel memory really held.
std::size_t surfaceBytes(cairo_surface_t* surface)
{
    return std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(cairo_image_surface_get_height(surface));
}

} // namespace

void SurfaceRelease::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
}

ShrunkCopies::ShrunkCopies(cairo_surface_t* picture)
    : picture_(picture)
    , capBytes_(surfaceBytes(picture) / 2)
{
}

ShrunkCopies::~ShrunkCopies()
{
    for (const Copy& copy : copies_)
        cairo_surface_destroy(copy.surface);
}

// For a 1000 × 800 picture, 500 × 700 passes because 2 × 500 <= 1000, while 600 × 500 halves
// neither side and fails.
bool ShrunkCopies::shrinks(int width, int height) const
{
    const int pictureWidth = cairo_image_surface_get_width(picture_);
    const int pictureHeight = cairo_image_surface_get_height(picture_);
    return width > 0 && height > 0 && width <= pictureWidth && height <= pictureHeight
        && (2 * width <= pictureWidth || 2 * height <= pictureHeight);
}

SurfaceRef ShrunkCopies::at(int width, int height)
{
    if (!shrinks(width, height))
        return nullptr;
    std::lock_guard lock(mutex_);
    ++uses_;
    for (Copy& copy : copies_)
        if (copy.width == width && copy.height == height) {
            copy.lastUse = uses_;
            return SurfaceRef(cairo_surface_reference(copy.surface));
        }
    cairo_surface_t* surface = make(width, height);
    if (!surface)
        return nullptr;
    ++made_;
    const std::size_t bytes = surfaceBytes(surface);
    makeRoomFor(bytes);
    // A copy halves the picture one way at least, so it fits alone; kept or
    // not, this draw uses it.
    if (bytes_ + bytes <= capBytes_) {
        // The list takes a second reference; the one from make goes to the caller.
        copies_.push_back({width, height, cairo_surface_reference(surface), uses_});
        bytes_ += bytes;
    }
    return SurfaceRef(surface);
}

std::size_t ShrunkCopies::heldBytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

int ShrunkCopies::made() const
{
    std::lock_guard lock(mutex_);
    return made_;
}

cairo_surface_t* ShrunkCopies::make(int width, int height) const
{
    // The picture's format: an opaque picture stays one cairo copies without blending.
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(picture_), width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(picture_),
        double(height) / cairo_image_surface_get_height(picture_));
    cairo_set_source_surface(cr, picture_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels, so the filter blends no transparency into the copy's
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
}

void ShrunkCopies::makeRoomFor(std::size_t bytes)
{
    while (!copies_.empty() && bytes_ + bytes > capBytes_) {
        auto oldest = std::min_element(copies_.begin(), copies_.end(),
            [](const Copy& a, const Copy& b) { return a.lastUse < b.lastUse; });
        // Read the size before the release, which may free the surface.
        bytes_ -= surfaceBytes(oldest->surface);
        cairo_surface_destroy(oldest->surface);
        copies_.erase(oldest);
    }
}

} // namespace platform
