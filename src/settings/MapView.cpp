/*
 * Wraps the platform map and turns lists of places into pins, a route line and a visible region.
 * Current positions need only pins and a frame, while a history is also kept in routes_, from
 * which updateRouteView() redraws the line and centerMap() can frame the path again at any time.
 */
#include "settings/MapView.h"

#include "settings/PlaceMark.h"

#include "platform/ui/Color.h"

#include <algorithm>

namespace hs {

std::shared_ptr<MapView> MapView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<MapView>(frame);
    // A weak pointer to the view needs a shared owner, which does not exist yet inside the
    // constructor. Being weak, it also keeps the view and its map from owning each other.
    view->mapView_->setDelegate(std::weak_ptr<platform::MapViewDelegate>(view));
    return view;
}

MapView::MapView(const platform::Rect& frame)
    : platform::View(frame),
      mapView_(std::make_shared<platform::MapView>(platform::Rect(0, 0, frame.width(), frame.height())))
{
    mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    mapView_->setShowsUserLocation(true);
    addSubview(mapView_);
}

std::optional<platform::CoordinateRegion> MapView::regionAround(const std::vector<Place>& places)
{
    if (places.empty())
        return std::nullopt;
    // The limits start at the opposite ends of the range, so the first place replaces all four.
    double minLatitude = 90, maxLatitude = -90, minLongitude = 180, maxLongitude = -180;
    for (const auto& place : places) {
        const double latitude = place.latitude, longitude = place.longitude;
        maxLatitude = std::max(maxLatitude, latitude);
        minLatitude = std::min(minLatitude, latitude);
        maxLongitude = std::max(maxLongitude, longitude);
        minLongitude = std::min(minLongitude, longitude);
    }
    // Latitudes 30.00 and 30.10 give a centre of 30.05 and a span of 0.118; a single place still
    // gets a span of 0.018.
    return platform::CoordinateRegion{{(minLatitude + maxLatitude) / 2, (minLongitude + maxLongitude) / 2},
        {maxLatitude - minLatitude + kRegionMargin, maxLongitude - minLongitude + kRegionMargin}};
}

void MapView::addMarks(const std::vector<Place>& places)
{
    for (const auto& place : places)
        mapView_->addAnnotation(std::make_shared<PlaceMark>(place));
}

void MapView::frame(const std::vector<Place>& places)
{
    if (auto region = regionAround(places))
        mapView_->setRegion(*region, true);
}

void MapView::showPositions(const std::vector<Place>& places)
{
    if (places.empty())
        return;
    // addMarks() only adds, so the earlier pins have to go first.
    mapView_->removeAnnotations(mapView_->annotations());
    addMarks(places);
    frame(places);
}

void MapView::showHistoryPath(const std::vector<Place>& places)
{
    if (routes_)
        mapView_->removeAnnotations(mapView_->annotations());
    addMarks(places);
    // Stored before the next two calls, which both read routes_.
    routes_ = places;
    updateRouteView();
    centerMap();
}

void MapView::centerMap()
{
    if (routes_)
        frame(*routes_);
}

void MapView::updateRouteView()
{
    // The loop runs over a copy, because removing an overlay changes the map's own list.
    for (const auto& overlay : std::vector<platform::MapPolyline::Ptr>(mapView_->overlays()))
        mapView_->removeOverlay(overlay);
    if (!routes_)
        return;
    std::vector<platform::Coordinate> points;
    for (const auto& place : *routes_)
        points.push_back({static_cast<double>(place.latitude), static_cast<double>(place.longitude)});
    mapView_->addOverlay(std::make_shared<platform::MapPolyline>(std::move(points)));
}

platform::MapOverlayStyle MapView::styleForOverlay(platform::MapView&, const platform::MapPolyline&)
{
    return {platform::Color(69 / 255.0, 212 / 255.0, 255 / 255.0, 0.9), kRouteWidth};
}

} // namespace hs
