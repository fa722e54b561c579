/*
 * Supplies drawers for views whose content is painted directly: a movie placeholder, placed text
 * lines, a map and its markers. Adding them to a drawer list first installs the artwork and
 * snapshot hooks, then appends one entry per view type. Each entry checks the view with a
 * dynamic_cast, returns false without drawing if that fails, and otherwise hands the view to its
 * painter and returns true.
 */
#include "platform/render/StandInDrawers.h"

#include "platform/map/MapView.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/ImageContext.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/MapPainter.h"
#include "platform/render/PictureCanvas.h"
#include "platform/render/Typesetter.h"
#include "platform/ui/StandInArtwork.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextLinesView.h"
#include "platform/ui/ViewSnapshot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// No film is decoded: the picture is a dusk-coloured frame where the scaling
// mode puts it (cut by the view's bounds), with a play mark while not playing.
void drawMovie(cairo_t* cr, const View& view)
{
    // A movie view without a player draws nothing, though its drawer still reports the view as
    // handled.
    auto* movieView = dynamic_cast<const MoviePlayerView*>(&view);
    const MoviePlayerController* player = movieView ? movieView->player() : nullptr;
    if (!player)
        return;
    Rect b = view.bounds();
    Rect r = player->movieRect();
    // The clip holds for all the drawing below, so a movie rect larger than the view is cut at the
    // view's edges.
    cairo_rectangle(cr, 0, 0, b.width(), b.height());
    cairo_clip(cr);
    // The gradient runs over the movie rect rather than the view, so its colours move and stretch
    // with the scaling mode.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y(), 0, r.maxY());
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.22, 0.38);
    cairo_pattern_add_color_stop_rgb(p, 0.65, 0.55, 0.38, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.12, 0.14);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Hills on the horizon, so fit and fill look different.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_move_to(cr, r.x(), r.y() + r.height() * 0.75);
    // The 21 points span the full width and stay between 0.62 and 0.74 of the height, since the
    // sine adds at most 0.06 either way to 0.68.
    for (int i = 0; i <= 20; ++i) {
        double x = r.x() + r.width() * i / 20.0;
        cairo_line_to(cr, x, r.y() + r.height() * (0.68 + 0.06 * std::sin(i * 0.9)));
    }
    cairo_line_to(cr, r.maxX(), r.maxY());
    cairo_line_to(cr, r.x(), r.maxY());
    cairo_close_path(cr);
    cairo_fill(cr);
    if (player->playbackState() != MoviePlaybackState::Playing) {
        // The mark shrinks with small views: 200 × 100 gives min(28, 100 / 4) = 25, and anything
        // with a shorter side of 112 or more gets 28.
        double cx = b.width() / 2, cy = b.height() / 2,
               radius = std::min(28.0, std::min(b.width(), b.height()) / 4);
        cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        // Preserving the path lets the stroke below outline the same circle.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - radius * 0.3, cy - radius * 0.45);
        cairo_line_to(cr, cx + radius * 0.5, cy);
        cairo_line_to(cr, cx - radius * 0.3, cy + radius * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// Each placed line as the engine lays it out alone, with the pictures of its attachments.
void drawPlacedLines(cairo_t* cr, const TextLinesView& view)
{
    if (view.drawnText().empty() || view.placedLines().empty())
        return;
    // The typesetter gets the whole text, because the placed ranges index into it.
    const Typesetter setter(TextLayout::engineText(view.drawnText(), view.drawnBase()));
    for (const auto& placed : view.placedLines()) {
        const TextLine line = setter.createLine({placed.range.location, placed.range.length});
        line.draw(cr, {placed.origin.x, placed.origin.y});
        for (const auto& run : line.glyphRuns()) {
            // A run delegate with no reference has no picture to paint, so its run is passed over.
            if (!run.attributes.runDelegate || !run.attributes.runDelegate->reference)
                continue;
            const RunDelegate& d = *run.attributes.runDelegate;
            // The cast is unchecked, so a delegate's reference in this view must be an Image. The
            // rect hangs from the baseline: with the origin at y 20, ascent 12 and descent 3, it
            // starts at y 8 and is 15 high.
            ImagePainter::draw(cr, std::static_pointer_cast<const Image>(d.reference),
                Rect(placed.origin.x + run.x, placed.origin.y - d.ascent, d.width, d.ascent + d.descent));
        }
    }
}

} // namespace

void StandInDrawers::install()
{
    StandInArtwork::install(&PictureCanvas::fileIcon, &PictureCanvas::cameraShot);
    ViewSnapshot::install([](const View& view, double scale, bool opaque) {
        return ImageDrawing::snapshot(view, scale, opaque);
    });
}

void StandInDrawers::addTo(std::vector<std::pair<std::type_index, ViewRenderer::TypedDrawer>>& drawers)
{
    install();
    drawers.emplace_back(typeid(MoviePlayerView), [](cairo_t* cr, const View& view) {
        if (!dynamic_cast<const MoviePlayerView*>(&view))
            return false;
        drawMovie(cr, view);
        return true;
    });
    drawers.emplace_back(typeid(TextLinesView), [](cairo_t* cr, const View& view) {
        auto* lines = dynamic_cast<const TextLinesView*>(&view);
        if (!lines)
            return false;
        drawPlacedLines(cr, *lines);
        return true;
    });
    drawers.emplace_back(typeid(MapView), [](cairo_t* cr, const View& view) {
        auto* map = dynamic_cast<const MapView*>(&view);
        if (!map)
            return false;
        // Drawing asks the map's delegate for each route's style, as the platform's map does.
        MapPainter::drawMap(cr, const_cast<MapView&>(*map));
        return true;
    });
    drawers.emplace_back(typeid(MapAnnotationView), [](cairo_t* cr, const View& view) {
        auto* marker = dynamic_cast<const MapAnnotationView*>(&view);
        if (!marker)
            return false;
        MapPainter::drawMarker(cr, *marker);
        return true;
    });
}

} // namespace platform
