#pragma once
// A map that shows a region, annotation markers, route overlays and the user's
// location. No tiles are fetched: the view keeps the state and places markers
// by a plain projection of the region onto its bounds, so taps reach them and
// the renderer can draw them. The driver reports the user's location.
#include "platform/map/MapAnnotation.h"
#include "platform/map/MapAnnotationView.h"
#include "platform/map/MapGeometry.h"
#include "platform/map/MapPolyline.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class MapView;

struct MapOverlayStyle {
    Color strokeColor = Color(0, 0, 1, 0.7);
    double lineWidth = 3;
};

enum class MapType { Standard, Satellite, Hybrid };

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void regionWillChange(MapView&, bool /*animated*/) { }
    virtual void regionDidChange(MapView&, bool /*animated*/) { }
    // A marker for the annotation, or nullptr for the standard pin.
    virtual MapAnnotationView::Ptr viewForAnnotation(MapView&, const MapAnnotation::Ptr&) { return nullptr; }
    virtual void didSelectAnnotationView(MapView&, MapAnnotationView&) { }
    virtual void didDeselectAnnotationView(MapView&, MapAnnotationView&) { }
    virtual MapOverlayStyle styleForOverlay(MapView&, const MapPolyline&) { return {}; }
    virtual void didUpdateUserLocation(MapView&, Coordinate) { }
};

class MapView : public View {
public:
    MapView();
    explicit MapView(const Rect& frame);

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    const CoordinateRegion& region() const { return region_; }
    void setRegion(const CoordinateRegion& region, bool animated = false);
    Coordinate centerCoordinate() const { return region_.center; }
    void setCenterCoordinate(Coordinate center, bool animated = false);
    // The smallest region around the annotations (with a margin), then shown.
    void showAnnotations(const std::vector<MapAnnotation::Ptr>& annotations, bool animated);
    MapType mapType() const { return mapType_; }
    void setMapType(MapType t) { mapType_ = t; }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool on) { zoomEnabled_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }

    const std::vector<MapAnnotation::Ptr>& annotations() const { return annotations_; }
    void addAnnotation(const MapAnnotation::Ptr& annotation);
    void addAnnotations(const std::vector<MapAnnotation::Ptr>& annotations);
    void removeAnnotation(const MapAnnotation::Ptr& annotation);
    void removeAnnotations(const std::vector<MapAnnotation::Ptr>& annotations);
    MapAnnotationView::Ptr viewForAnnotation(const MapAnnotation::Ptr& annotation) const;
    void selectAnnotation(const MapAnnotation::Ptr& annotation, bool animated = false);
    void deselectAnnotation(const MapAnnotation::Ptr& annotation, bool animated = false);
    std::vector<MapAnnotation::Ptr> selectedAnnotations() const;

    const std::vector<MapPolyline::Ptr>& overlays() const { return overlays_; }
    void addOverlay(const MapPolyline::Ptr& overlay);
    void removeOverlay(const MapPolyline::Ptr& overlay);
    // The colour and width the delegate gives the overlay (for drawing).
    MapOverlayStyle styleForOverlay(const MapPolyline& overlay);

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool on) { showsUserLocation_ = on; }
    const std::optional<Coordinate>& userLocation() const { return userLocation_; }
    // The device's position (the driver): kept and told only while shown.
    void reportUserLocation(Coordinate location);

    // The point of a coordinate in this view's bounds (and back).
    Point convertCoordinateToPoint(Coordinate c) const;
    Coordinate convertPointToCoordinate(Point p) const;

    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;
    std::string describeProperties() const override;

private:
    struct Marker {
        MapAnnotation::Ptr annotation;
        MapAnnotationView::Ptr view;
    };
    void placeMarkers();
    void markerTapped(const MapAnnotationView& view);

    std::weak_ptr<MapViewDelegate> delegate_;
    CoordinateRegion region_{{39.9, 116.4}, {0.2, 0.2}};
    MapType mapType_ = MapType::Standard;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    std::vector<MapAnnotation::Ptr> annotations_;
    std::vector<Marker> markers_;
    std::vector<MapPolyline::Ptr> overlays_;
    bool showsUserLocation_ = false;
    std::optional<Coordinate> userLocation_;
};

} // namespace platform
