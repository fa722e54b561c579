/*
 * Draws a map in layers, each over the one before: the street grid, the route overlays, then the
 * user's location. The land colour below them is not painted here. Every position goes through the
 * map's own coordinate conversion, so the layers stay in step when the region changes. Markers are
 * drawn by a separate call, in the marker's own coordinates.
 */
#include "platform/render/MapPainter.h"

#include "platform/map/MapView.h"
#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

void mapPainterSource(cairo_t* cr, const Color& color)
{
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

// Streets every ~0.01 degrees, so that the grid moves and scales with the region.
void drawStreetGrid(cairo_t* cr, const MapView& map)
{
    const Rect b = map.bounds();
    const CoordinateRegion& region = map.region();
    double step = 0.01;
    // Widens the step until at most 24 fit in either span. A span of 1 degree gives 100 steps of
    // 0.01, then 25 of 0.04, and stops at 0.16 with about 6.
    while (region.span.latitudeDelta / step > 24 || region.span.longitudeDelta / step > 24)
        step *= 4;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 2);
    const double south = region.center.latitude - region.span.latitudeDelta / 2;
    // Starting at a multiple of step ties the lines to fixed coordinates: from 31.213 with step
    // 0.01 the first is 31.21. That line may lie outside the bounds, where drawMap's clip hides
    // it.
    for (double lat = std::floor(south / step) * step; lat <= south + region.span.latitudeDelta; lat += step) {
        const double y = map.convertCoordinateToPoint({lat, region.center.longitude}).y;
        cairo_move_to(cr, b.x(), y);
        cairo_line_to(cr, b.maxX(), y);
    }
    const double west = region.center.longitude - region.span.longitudeDelta / 2;
    for (double lon = std::floor(west / step) * step; lon <= west + region.span.longitudeDelta; lon += step) {
        const double x = map.convertCoordinateToPoint({region.center.latitude, lon}).x;
        cairo_move_to(cr, x, b.y());
        cairo_line_to(cr, x, b.maxY());
    }
    // One stroke for the whole grid, so crossings do not get the translucent white twice.
    cairo_stroke(cr);
}

} // namespace

void MapPainter::drawMap(cairo_t* cr, MapView& map)
{
    const Rect b = map.bounds();
    // The clip, line joins and caps set below last until the matching restore.
    cairo_save(cr);
    cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
    cairo_clip(cr);
    drawStreetGrid(cr, map);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& overlay : map.overlays()) {
        const auto& points = overlay->points();
        if (points.empty())
            continue;
        const MapOverlayStyle style = map.styleForOverlay(*overlay);
        for (const auto& c : points) {
            const Point p = map.convertCoordinateToPoint(c);
            // The last stroke cleared the path, so the first cairo_line_to only sets the starting
            // point and no line joins two overlays.
            cairo_line_to(cr, p.x, p.y);
        }
        if (points.size() == 1) {
            // A route of one point still shows: a dot of the line's width.
            const Point p = map.convertCoordinateToPoint(points.front());
            // The loop has already set the starting point; this tiny segment gives the round caps
            // something to close around.
            cairo_line_to(cr, p.x + 0.01, p.y);
        }
        mapPainterSource(cr, style.strokeColor);
        cairo_set_line_width(cr, style.lineWidth);
        cairo_stroke(cr);
    }
    if (map.showsUserLocation() && map.userLocation()) {
        const Point p = map.convertCoordinateToPoint(*map.userLocation());
        cairo_arc(cr, p.x, p.y, 8, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The smaller disc leaves a white ring 2.5 points wide.
        cairo_arc(cr, p.x, p.y, 5.5, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 0.1, 0.45, 0.95);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void MapPainter::drawMarker(cairo_t* cr, const MapAnnotationView& marker)
{
    const Rect b = marker.bounds();
    if (marker.image()) {
        ImagePainter::draw(cr, marker.image(), Rect(0, 0, b.width(), b.height()));
        return;
    }
    // A pin whose needle ends at the marker's centre, where the map puts the coordinate.
    const double cx = b.width() / 2, tip = b.height() / 2, radius = std::min(7.0, b.width() / 4);
    // Keeps the head's top inside the bounds. With radius 7, a marker 60 high has its tip at 30
    // and its head at 12; at 40 high the sum gives 2, so the head moves down to 7.
    const double head = std::max(radius, tip - 2 * radius - 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_arc(cr, cx, tip, 2.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, cx, head);
    cairo_line_to(cr, cx, tip);
    cairo_stroke(cr);
    switch (marker.pinColor()) {
    case MapPinColor::Red: cairo_set_source_rgb(cr, 0.88, 0.18, 0.16); break;
    case MapPinColor::Green: cairo_set_source_rgb(cr, 0.2, 0.7, 0.25); break;
    case MapPinColor::Purple: cairo_set_source_rgb(cr, 0.55, 0.3, 0.8); break;
    }
    // Filled after the needle, so that the head hides the needle's upper end.
    cairo_arc(cr, cx, head, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_arc(cr, cx - radius / 3, head - radius / 3, radius / 3, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

} // namespace platform
