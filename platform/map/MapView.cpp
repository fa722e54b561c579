/*
 * Keeps a region in degrees and places annotation markers over it, with overlays and a user
 * location held beside them. Region changes pass through setRegion(), which limits the span, moves
 * the markers and tells the delegate before and after; the two convert functions map linearly
 * between that region and the view's bounds. Taps lead to selectAnnotation() or
 * deselectAnnotation(), which update the marker and then tell the delegate. The delegate is held
 * weakly and locked afresh for each call, so it may be absent or go away in between.
 */
#include "platform/map/MapView.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

MapView::MapView() : MapView(Rect()) { }

MapView::MapView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color(0.93, 0.92, 0.88));
    setClipsToBounds(true);
}

void MapView::setRegion(const CoordinateRegion& region, bool animated)
{
    // A delegate callback may drop the last outside reference to this map; the strong one held
    // here keeps it alive until the function returns. It is empty when no shared_ptr owns the map.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->regionWillChange(*this, animated);
    // Assigned after regionWillChange(), so during that call the map still has its old region.
    region_ = region;
    // The lower bounds keep convertCoordinateToPoint() from dividing by zero.
    region_.span.latitudeDelta = std::clamp(region_.span.latitudeDelta, 1e-6, 180.0);
    region_.span.longitudeDelta = std::clamp(region_.span.longitudeDelta, 1e-6, 360.0);
    placeMarkers();
    if (auto d = delegate_.lock())
        d->regionDidChange(*this, animated);
}

void MapView::setCenterCoordinate(Coordinate center, bool animated)
{
    setRegion({center, region_.span}, animated);
}

void MapView::showAnnotations(const std::vector<MapAnnotation::Ptr>& list, bool animated)
{
    if (list.empty())
        return;
    // The extremes start reversed so that the first valid coordinate replaces them all.
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (auto& a : list) {
        Coordinate c = a->coordinate();
        minLat = std::min(minLat, c.latitude);
        maxLat = std::max(maxLat, c.latitude);
        minLon = std::min(minLon, c.longitude);
        maxLon = std::max(maxLon, c.longitude);
    }
    // The span is the spread plus a fifth: latitudes 10 and 12 give centre 11 and span 2.4. A
    // single annotation has no spread, so it gets the minimum of 0.005 degrees.
    CoordinateRegion r{{(minLat + maxLat) / 2, (minLon + maxLon) / 2},
        {std::max((maxLat - minLat) * 1.2, 0.005), std::max((maxLon - minLon) * 1.2, 0.005)}};
    setRegion(r, animated);
}

void MapView::addAnnotation(const MapAnnotation::Ptr& a)
{
    // Null and repeated annotations are ignored, so an annotation has one marker at most.
    if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end())
        return;
    annotations_.push_back(a);
    MapAnnotationView::Ptr view;
    if (auto d = delegate_.lock())
        view = d->viewForAnnotation(*this, a);
    if (!view)
        view = std::make_shared<MapAnnotationView>(a, "pin");
    // The delegate may return a view that was built for another annotation, so it is bound to this
    // one here.
    view->setAnnotation(a);
    markers_.push_back({a, view});
    addSubview(view);
    placeMarkers();
}

void MapView::addAnnotations(const std::vector<MapAnnotation::Ptr>& list)
{
    for (auto& a : list)
        addAnnotation(a);
}

void MapView::removeAnnotation(const MapAnnotation::Ptr& a)
{
    annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), a), annotations_.end());
    for (auto it = markers_.begin(); it != markers_.end();) {
        if (it->annotation == a) {
            it->view->removeFromSuperview();
            it = markers_.erase(it);
        } else {
            ++it;
        }
    }
}

void MapView::removeAnnotations(const std::vector<MapAnnotation::Ptr>& list)
{
    // Loops over a copy, because removeAnnotation() would shrink the list under the loop if the
    // caller passed the map's own.
    for (auto& a : std::vector<MapAnnotation::Ptr>(list))
        removeAnnotation(a);
}

MapAnnotationView::Ptr MapView::viewForAnnotation(const MapAnnotation::Ptr& a) const
{
    for (auto& m : markers_)
        if (m.annotation == a)
            return m.view;
    return nullptr;
}

void MapView::selectAnnotation(const MapAnnotation::Ptr& a, bool)
{
    auto keep = weak_from_this().lock();
    // This shared pointer keeps the marker alive even if the delegate removes its annotation
    // during a callback below. A marker already selected returns early, so the delegate is not
    // told twice.
    auto view = viewForAnnotation(a);
    if (!view || view->isSelected())
        return;
    // The old selection ends first, so the delegate hears of the deselection before the new
    // selection.
    for (auto& m : markers_)
        if (m.view->isSelected())
            deselectAnnotation(m.annotation);
    view->setSelected(true);
    // Keeps neighbouring markers from covering the callout, which is a subview of this marker.
    bringSubviewToFront(view.get());
    if (auto d = delegate_.lock())
        d->didSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const MapAnnotation::Ptr& a, bool)
{
    auto view = viewForAnnotation(a);
    if (!view || !view->isSelected())
        return;
    view->setSelected(false);
    if (auto d = delegate_.lock())
        d->didDeselectAnnotationView(*this, *view);
}

std::vector<MapAnnotation::Ptr> MapView::selectedAnnotations() const
{
    std::vector<MapAnnotation::Ptr> out;
    for (auto& m : markers_)
        if (m.view->isSelected())
            out.push_back(m.annotation);
    return out;
}

void MapView::addOverlay(const MapPolyline::Ptr& overlay)
{
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
    setNeedsDisplay();
}

void MapView::removeOverlay(const MapPolyline::Ptr& overlay)
{
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
    setNeedsDisplay();
}

MapOverlayStyle MapView::styleForOverlay(const MapPolyline& overlay)
{
    auto d = delegate_.lock();
    return d ? d->styleForOverlay(*this, overlay) : MapOverlayStyle{};
}

void MapView::reportUserLocation(Coordinate location)
{
    // isValid() also turns away NaN, since its comparisons are then false.
    if (!showsUserLocation_ || !location.isValid())
        return;
    userLocation_ = location;
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->didUpdateUserLocation(*this, location);
}

Point MapView::convertCoordinateToPoint(Coordinate c) const
{
    Rect b = bounds();
    double x = (c.longitude - (region_.center.longitude - region_.span.longitudeDelta / 2))
        / region_.span.longitudeDelta;
    // Measured down from the north edge, as latitude grows upwards and y downwards. With centre
    // 50, span 2 and height 100, latitude 50.5 gives (51 - 50.5) / 2 = 0.25, so y is 25 below the
    // top. Coordinates outside the region give points outside the bounds.
    double y = ((region_.center.latitude + region_.span.latitudeDelta / 2) - c.latitude)
        / region_.span.latitudeDelta;
    return {b.x() + x * b.width(), b.y() + y * b.height()};
}

Coordinate MapView::convertPointToCoordinate(Point p) const
{
    Rect b = bounds();
    // A view with no width or height yet reads as its middle, which gives the region's centre
    // instead of a division by zero.
    double fx = b.width() > 0 ? (p.x - b.x()) / b.width() : 0.5;
    double fy = b.height() > 0 ? (p.y - b.y()) / b.height() : 0.5;
    return {region_.center.latitude + region_.span.latitudeDelta / 2 - fy * region_.span.latitudeDelta,
        region_.center.longitude - region_.span.longitudeDelta / 2 + fx * region_.span.longitudeDelta};
}

void MapView::placeMarkers()
{
    for (auto& m : markers_) {
        Point p = convertCoordinateToPoint(m.annotation->coordinate());
        Size s = m.view->bounds().size;
        Point o = m.view->centerOffset();
        // Centres the marker on its point, then shifts it by the offset: 32 by 39 at (100, 100)
        // with no offset starts at (84, 80.5).
        m.view->setFrame(Rect(p.x - s.width / 2 + o.x, p.y - s.height / 2 + o.y, s.width, s.height));
    }
}

void MapView::layoutSubviews()
{
    // Marker points depend on the bounds, so a new size needs them placed again.
    placeMarkers();
}

void MapView::touchesEnded(const Touch& touch)
{
    // A tap on the map itself (or on a marker, whose touches come up here).
    auto hit = touch.view.lock();
    // Climbs from the touched view, so a tap on a callout's label finds the marker that holds it.
    // If the touched view is already gone, the loop is skipped and the tap counts as one on the
    // map.
    for (View* v = hit.get(); v && v != this; v = v->superview())
        if (auto* marker = dynamic_cast<MapAnnotationView*>(v)) {
            markerTapped(*marker);
            return;
        }
    // selectedAnnotations() returns its own list, so deselecting does not disturb the loop.
    for (auto& a : selectedAnnotations())
        deselectAnnotation(a);
}

void MapView::markerTapped(const MapAnnotationView& view)
{
    for (auto& m : markers_)
        if (m.view.get() == &view) {
            // Tapping a selected marker changes nothing, as selectAnnotation() returns early for
            // it.
            selectAnnotation(m.annotation);
            return;
        }
}

std::string MapView::describeProperties() const
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "center=(%.5f,%.5f) span=(%.5f,%.5f) annotations=%zu overlays=%zu",
        region_.center.latitude, region_.center.longitude, region_.span.latitudeDelta,
        region_.span.longitudeDelta, annotations_.size(), overlays_.size());
    return buf;
}

} // namespace platform
