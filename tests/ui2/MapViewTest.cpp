// The map: region, annotations with callouts, route overlays, user location.
#include "support/UiDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/map/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Drives one map view through region, pins, selection, a route and the user's location, in a
// window with simulated taps. The delegate gives the map its pins and line style, and logs the
// region, selection and location calls it receives. The test reads the map's own state after each
// step, then compares the whole log once, so the order of the steps is part of what is checked.
struct ChildMap : MapViewDelegate {
    std::vector<std::string> log;
    void regionDidChange(MapView&, bool) override { log.push_back("region"); }
    MapAnnotationView::Ptr viewForAnnotation(MapView&, const MapAnnotation::Ptr& a) override
    {
        auto v = std::make_shared<MapAnnotationView>(a, "child");
        v->setPinColor(MapPinColor::Green);
        return v;
    }
    void didSelectAnnotationView(MapView&, MapAnnotationView& v) override
    {
        log.push_back("select " + v.annotation()->title());
    }
    MapOverlayStyle styleForOverlay(MapView&, const MapPolyline&) override { return {Color::redColor(), 5}; }
    void didUpdateUserLocation(MapView&, Coordinate) override { log.push_back("location"); }
};
} // namespace

TEST(MapView, AnnotationsOverlaysAndUserLocation)
{
    auto screen = std::make_shared<ViewController>();
    auto map = std::make_shared<MapView>(Rect(0, 64, 320, 400));
    auto delegate = std::make_shared<ChildMap>();
    // Set before the first setRegion, whose call is the first "region" in the log.
    map->setDelegate(delegate);
    screen->view()->addSubview(map);
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);

    map->setRegion({{39.9, 116.4}, {0.1, 0.1}});
    auto school = std::make_shared<MapAnnotation>(Coordinate{39.9, 116.4}, "学校", "2015-12-21 08:00");
    auto home = std::make_shared<MapAnnotation>(Coordinate{39.92, 116.38}, "家");
    map->addAnnotations({school, home});
    ui.layout();
    // The region is centred on the school, so its point is the middle of the 320 by 400 map: (160,
    // 200), counted from the map's own corner and not the window's.
    Point at = map->convertCoordinateToPoint(school->coordinate());
    EXPECT_NEAR(at.x, 160, 1e-6);
    EXPECT_NEAR(at.y, 200, 1e-6);
    auto pin = map->viewForAnnotation(school);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->pinColor(), MapPinColor::Green);
    EXPECT_NEAR(pin->frame().center().x, 160, 1e-6);
    EXPECT_NEAR(pin->frame().center().y, 200, 1e-6);

    ui.tap(*pin);
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<MapAnnotation::Ptr>{school}));
    EXPECT_TRUE(ui.showsContaining("2015-12-21 08:00"));
    // The callout is as wide as its text and a margin, centred over the pin, the
    // name in its middle rather than against its left edge.
    auto callout = std::dynamic_pointer_cast<Label>(ui.findContaining("学校"));
    ASSERT_TRUE(callout);
    const Rect box = ui.visibleRect(*callout);
    EXPECT_NEAR(box.midX(), 160, 1);
    // The width allowed is the text's, plus 16 for the margin and 1 for rounding.
    EXPECT_LE(box.width(), callout->sizeThatFits(Size{200, 46}).width + 16 + 1);
    EXPECT_EQ(callout->textAlignment(), TextAlignment::Center);
    // Selecting the second pin replaces the first selection, and the school's callout goes with
    // its date.
    ui.tap(*map->viewForAnnotation(home));
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<MapAnnotation::Ptr>{home}));
    EXPECT_FALSE(ui.showsContaining("2015-12-21 08:00"));

    auto route = std::make_shared<MapPolyline>(std::vector<Coordinate>{{39.9, 116.4}, {39.92, 116.38}});
    map->addOverlay(route);
    EXPECT_EQ(map->overlays().size(), 1u);
    EXPECT_EQ(map->styleForOverlay(*route).lineWidth, 5);
    EXPECT_EQ(map->styleForOverlay(*route).strokeColor, Color::redColor());

    // The region is fitted to both pins: latitudes 39.9 and 39.92 give the centre 39.91, and their
    // distance of 0.02 times 1.2 gives the span 0.024.
    map->showAnnotations(map->annotations(), false);
    EXPECT_NEAR(map->centerCoordinate().latitude, 39.91, 1e-9);
    EXPECT_NEAR(map->region().span.latitudeDelta, 0.024, 1e-9);

    map->reportUserLocation({39.95, 116.3});
    EXPECT_FALSE(map->userLocation().has_value()); // not shown: not told
    map->setShowsUserLocation(true);
    map->reportUserLocation({39.95, 116.3});
    EXPECT_EQ(map->userLocation()->latitude, 39.95);
    // The second "region" comes from showAnnotations. There is one "location" for two reports, as
    // the first came while the location was not shown.
    EXPECT_EQ(delegate->log,
        (std::vector<std::string>{"region", "select 学校", "select 家", "region", "location"}));

    map->removeAnnotation(school);
    EXPECT_EQ(map->annotations().size(), 1u);
    EXPECT_FALSE(map->viewForAnnotation(school));
    RunLoop::main().discardPending();
}
