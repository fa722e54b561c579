// The child-location map and the position history against a fake positions server.
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "core/SNUser.h"
#include "settings/LocationViewController.h"
#include "settings/MapView.h"
#include "settings/PlaceMark.h"
#include "settings/PostitionHistoryViewController.h"
#include "widgets/TSLocateView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/WallClock.h"
#include "platform/render/LayoutCheck.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ProgressHud.h"

#include <cmath>

using namespace hs;
using platform::Json;

namespace {

// 2026-09-12 10:00 in Shanghai.
constexpr double kLocationNow = 1789178400;

Json positionEntry(const std::string& dn, const std::string& name, Json latitude, Json longitude,
    const std::string& reportDate = "2026-09-12 07:40:00")
{
    Json entry = {{"child_id", 1}, {"child_dn", dn}, {"child_name", name}, {"reportDate", reportDate}};
    // A null coordinate leaves its key out, so the parser meets a missing field and not a JSON
    // null. The longitude key is spelled "longtitude" on the wire, and correcting it here would
    // make every entry look as if it had no longitude.
    if (!latitude.is_null())
        entry["latitude"] = latitude;
    if (!longitude.is_null())
        entry["longtitude"] = longitude;
    return entry;
}

PositionModel positionModel(const Json& entry)
{
    // The result is dereferenced unchecked, so pass only entries that fromDict accepts. An entry
    // without coordinates is fine, since it is dropped later, when the model becomes a Place.
    return *PositionModel::fromDict(entry);
}

class ChildLocationTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // Zone and clock together decide which day the screens ask for: the fixed instant is 02:00
        // UTC, which is 10:00 on the 12th in Shanghai.
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(kLocationNow);
        auto user = std::make_shared<SNUser>();
        user->name = "陈家长";
        SNUser::setCurrentUser(user);
    }
    void TearDown() override
    {
        // The day sheet is a single shared instance, so one left open would carry over into the
        // next test. The user, clock and time zone are global too and are put back for the same
        // reason.
        TSLocateView::getInstance()->hidden();
        SNUser::setCurrentUser(nullptr);
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }

    // The request texts the positions server received on `path`, without padding.
    std::vector<std::string> texts(const std::string& path) const
    {
        // Each recorded call is also checked for request problems, so a malformed request fails
        // the test even when its text is right.
        std::vector<std::string> out;
        for (const auto& call : community.calls(path)) {
            EXPECT_TRUE(call.ok()) << call.describeProblems();
            out.emplace_back(platform::TextTrim::trimmed(call.positionText));
        }
        return out;
    }
    // The loading overlay, not the toasts, which stay for a second of the manual clock.
    static bool loading(UiDriver& ui) { return ui.showsOverlayText("正在加载"); }
    // Waits for the loading overlay to go, then for the animations. The overlay must already be up
    // when this is called, or the wait ends at once and the checks run before the reply.
    static void settle(UiDriver& ui)
    {
        EXPECT_TRUE(MainLoopWait::until([&] { return !loading(ui); }));
        ui.finishAnimations();
    }
    // Joins title and subtitle with a slash, so a pin without a report time reads "陈小刚/" with
    // nothing after it.
    static std::vector<std::string> titles(const platform::MapView& map)
    {
        std::vector<std::string> out;
        for (const auto& annotation : map.annotations())
            out.push_back(annotation->title() + "/" + annotation->subtitle());
        return out;
    }

    // A fixture member, so each test gets its own server with an empty call list.
    testsupport::FakeCommunityServer community;
};

TEST_F(ChildLocationTest, PositionsBecomePlacesAndEntriesWithoutACoordinateAreLeftOut)
{
    struct Case {
        const char* what;
        Json latitude, longitude;
        bool kept;
        float expectLatitude, expectLongitude;
    };
    // Empty text counts as a missing coordinate, while text that is not a number reads as 0 and is
    // kept: "north" gives 0 and "12.5east" gives 12.5. A latitude of 95 lies past the pole, and
    // 1e400 does not fit a double, so both entries are dropped.
    const Case cases[] = {
        {"both texts", "30.2741", "120.1551", true, 30.2741f, 120.1551f},
        {"no latitude", nullptr, "120.1", false, 0, 0},
        {"no longitude", "30.1", nullptr, false, 0, 0},
        {"empty longitude", "30.1", "", false, 0, 0},
        {"text without a leading number sits at 0", "north", "12.5east", true, 0, 12.5f},
        {"no place on earth", "95", "120", false, 0, 0},
        {"beyond any number", "1e400", "120", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = positionModel(positionEntry("dn1", "陈小刚", c.latitude, c.longitude));
        // The second argument decides whether the report time is carried over: false leaves it
        // empty, and true, as in the history list below, copies it from the entry.
        const auto place = Place::fromPosition(model, false);
        ASSERT_EQ(place.has_value(), c.kept);
        if (!place)
            continue;
        EXPECT_EQ(place->name, "陈小刚");
        EXPECT_EQ(place->description, "陈小刚");
        EXPECT_EQ(place->child_dn, "dn1");
        EXPECT_EQ(place->reporttime, "") << "current positions carry no report time";
        EXPECT_FLOAT_EQ(place->latitude, c.expectLatitude);
        EXPECT_FLOAT_EQ(place->longitude, c.expectLongitude);
    }
    // Entry b has no latitude and falls out; a and c keep their places in the reply although c was
    // reported earlier.
    const auto history = Place::placesFrom({positionModel(positionEntry("dn1", "a", "1", "2", "08:00")),
                                               positionModel(positionEntry("dn1", "b", nullptr, "2")),
                                               positionModel(positionEntry("dn1", "c", "3", "4", "07:00"))},
        true);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].reporttime, "08:00") << "reply order, not report order";
    EXPECT_EQ(history[1].reporttime, "07:00");
}

TEST_F(ChildLocationTest, TheRegionSpansThePlacesPlusAMarginAndNoPlacesGiveNone)
{
    // Place stores floats. The coordinates used here, such as 30.5 and 120.25, are exact in
    // binary, which is why the double comparisons below hold without a tolerance.
    auto place = [](float latitude, float longitude) {
        Place p;
        p.latitude = latitude;
        p.longitude = longitude;
        return p;
    };
    EXPECT_FALSE(MapView::regionAround({}).has_value());

    const auto one = MapView::regionAround({place(30.5f, 120.25f)});
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->center.latitude, 30.5);
    EXPECT_DOUBLE_EQ(one->center.longitude, 120.25);
    // A single place has no extent of its own, so the margin is the whole span.
    EXPECT_DOUBLE_EQ(one->span.latitudeDelta, 0.018);
    EXPECT_DOUBLE_EQ(one->span.longitudeDelta, 0.018);

    // Far apart, in either order: the differences plus the margin.
    for (bool reversed : {false, true}) {
        std::vector<Place> two = {place(39.5f, 116.25f), place(22.5f, 114.0f)};
        if (reversed)
            std::swap(two[0], two[1]);
        const auto region = MapView::regionAround(two);
        ASSERT_TRUE(region);
        // The centre is the midpoint: (39.5 + 22.5) / 2 = 31.0 and (116.25 + 114.0) / 2 = 115.125.
        // The span is 39.5 - 22.5 = 17.0 and 116.25 - 114.0 = 2.25, each plus 0.018. Swapping the
        // places must not turn a difference negative.
        EXPECT_DOUBLE_EQ(region->center.latitude, 31.0);
        EXPECT_DOUBLE_EQ(region->center.longitude, 115.125);
        EXPECT_DOUBLE_EQ(region->span.latitudeDelta, 17.0 + 0.018);
        EXPECT_DOUBLE_EQ(region->span.longitudeDelta, 2.25 + 0.018);
    }
}

TEST_F(ChildLocationTest, TheMapPinsEachChildAndLeadsToTheChosenChildsHistory)
{
    // The middle child has no coordinates and must show up neither as a pin nor as a choice in the
    // sheet.
    community.on("api/getpositions",
        Json::array({positionEntry("158000004003", "陈小刚", "30.2810", "120.1633"),
            positionEntry("158000004005", "无坐标", nullptr, nullptr),
            positionEntry("158000004004", "陈小丽", "30.2799", "120.1575")}));
    community.on("api/getchildpositions", Json::array());
    auto screen = std::make_shared<LocationViewController>();
    UiDriver ui = show(screen);
    EXPECT_EQ(ui.navigationTitle(), "轨迹");
    EXPECT_TRUE(ui.showsOverlayText("正在加载"));

    // Before the reply the child choice offers only the cancel button.
    ASSERT_TRUE(ui.tap("历史轨迹"));
    ASSERT_EQ(ui.actionSheets().size(), 1u);
    EXPECT_EQ(ui.actionSheets()[0]->numberOfButtons(), 1);
    ASSERT_TRUE(ui.answerActionSheet("取消"));

    settle(ui);
    // The positions request carries the signed-in user's name, not an id.
    EXPECT_EQ(texts("api/getpositions"), std::vector<std::string>{"陈家长"});
    const auto& map = *screen->mapView()->mapView();
    EXPECT_EQ(titles(map), (std::vector<std::string>{"陈小刚/", "陈小丽/"}));
    EXPECT_TRUE(map.showsUserLocation());
    // The coordinates pass through floats on their way to the map, so they match only within a
    // small tolerance.
    EXPECT_NEAR(map.region().center.latitude, (30.2810 + 30.2799) / 2, 1e-5);
    EXPECT_NEAR(map.region().span.longitudeDelta, 120.1633 - 120.1575 + 0.018, 1e-5);
    // A pin's callout names the child in a box fitted to the name, over the pin.
    auto pin = map.viewForAnnotation(map.annotations().front());
    ASSERT_TRUE(pin);
    ASSERT_TRUE(ui.tap(*pin));
    ui.layout();
    auto callout = ui.findContaining("陈小刚");
    ASSERT_TRUE(callout);
    EXPECT_NEAR(ui.visibleRect(*callout).midX(), ui.visibleRect(*pin).midX(), 1);
    saveScreenshot("child-location-callout.png");

    ASSERT_TRUE(ui.tap("历史轨迹"));
    ASSERT_EQ(ui.actionSheets().size(), 1u);
    // Two children with a position plus the cancel button.
    EXPECT_EQ(ui.actionSheets()[0]->numberOfButtons(), 3);
    ASSERT_TRUE(ui.answerActionSheet("陈小丽"));
    ui.finishAnimations();
    auto history = ui.topScreenAs<PostitionHistoryViewController>();
    ASSERT_TRUE(history);
    // The sheet shows names, but the history screen is opened with the child's number, here the
    // one sent with 陈小丽.
    EXPECT_EQ(history->child_dn(), "158000004004");
    settle(ui);
    // The request joins the child's number, the day and a count-like last field with bars. The day
    // is the fixed clock's today, as no other was chosen.
    EXPECT_EQ(texts("api/getchildpositions"), std::vector<std::string>{"158000004004|2026-09-12|20"});
}

TEST_F(ChildLocationTest, TheHistoryButtonKeepsRoomBesideItsTitle)
{
    community.on("api/getpositions", Json::array());
    UiDriver ui = show(std::make_shared<LocationViewController>());
    settle(ui);
    std::string seen;
    // Findings about other views are let through; only one that mentions the button's title fails
    // the test.
    for (const auto& finding : platform::LayoutCheck::check(ui.window()))
        seen += finding + "\n";
    EXPECT_EQ(seen.find("历史轨迹"), std::string::npos)
        << "expected the title clear of its button's sides, saw:\n"
        << seen;
}

TEST_F(ChildLocationTest, AFailedOrEmptyPositionsReplyLeavesTheMapEmptyWithoutAMessage)
{
    // The second reply succeeds, but its one entry lacks a latitude. Both passes must end alike:
    // no pins, no toast and a sheet with only the cancel button.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failure" : "no coordinates");
        if (fails)
            community.on("api/getpositions",
                [](const auto&) { return testsupport::LoopbackReply::text("down", "text/plain", 503); });
        else
            community.on("api/getpositions", Json::array({positionEntry("dn", "陈小刚", nullptr, "1")}));
        auto screen = std::make_shared<LocationViewController>();
        UiDriver ui = show(screen);
        settle(ui);
        EXPECT_TRUE(screen->mapView()->mapView()->annotations().empty());
        EXPECT_TRUE(ui.toasts().empty());
        ASSERT_TRUE(ui.tap("历史轨迹"));
        EXPECT_EQ(ui.actionSheets().at(0)->numberOfButtons(), 1);
        ASSERT_TRUE(ui.answerActionSheet("取消"));
    }
}

TEST_F(ChildLocationTest, WithoutASignedInUserNothingIsAsked)
{
    SNUser::setCurrentUser(nullptr);
    auto screen = std::make_shared<LocationViewController>();
    UiDriver ui = show(screen);
    // Gives a wrongly started request the chance to go out before the call list is checked.
    ui.runPending();
    EXPECT_TRUE(ui.showsOverlayText("请先登录"));
    EXPECT_TRUE(community.calls().empty());
}

TEST_F(ChildLocationTest, TheHistoryDrawsTheDayAndKeepsItWhenAnotherDayHasNone)
{
    const std::string dn = "158000004003";
    // Answers by the day found in the request: two positions for the 12th, one for the 10th and an
    // empty list for any other day.
    community.on("api/getchildpositions", [](const testsupport::CommunityCall& call) {
        Json list = Json::array();
        if (call.positionText.find("2026-09-12") != std::string::npos) {
            list.push_back(positionEntry("158000004003", "陈小刚", "30.2748", "120.1702", "2026-09-12 07:50:00"));
            list.push_back(positionEntry("158000004003", "陈小刚", "30.2810", "120.1633", "2026-09-12 07:20:00"));
        } else if (call.positionText.find("2026-09-10") != std::string::npos) {
            list.push_back(positionEntry("158000004003", "陈小刚", "31.0", "121.0", "2026-09-10 08:00:00"));
        }
        return testsupport::LoopbackReply::json(list);
    });
    auto screen = std::make_shared<PostitionHistoryViewController>(dn);
    UiDriver ui = show(screen);
    settle(ui);
    auto& map = *screen->mapView()->mapView();
    EXPECT_EQ(titles(map), (std::vector<std::string>{"陈小刚/2026-09-12 07:50:00", "陈小刚/2026-09-12 07:20:00"}));
    ASSERT_EQ(map.overlays().size(), 1u);
    ASSERT_EQ(map.overlays()[0]->points().size(), 2u);
    // The later report comes first in the reply, so the line starts at 07:50 and runs back to
    // 07:20.
    EXPECT_NEAR(map.overlays()[0]->points()[0].latitude, 30.2748, 1e-5) << "the line follows reply order";
    const auto style = map.styleForOverlay(*map.overlays()[0]);
    EXPECT_EQ(style.strokeColor, platform::Color(69 / 255.0, 212 / 255.0, 1.0, 0.9));
    EXPECT_EQ(style.lineWidth, 8);

    // A cancelled day sheet asks nothing.
    const auto& sheet = TSLocateView::getInstance();
    ASSERT_TRUE(ui.tap("时间"));
    EXPECT_TRUE(sheet->isShowDay());
    // The sheet opens on the fixed clock's day.
    EXPECT_EQ(sheet->day(), "12");
    sheet->cancel();
    ui.runPending();
    EXPECT_EQ(community.calls("api/getchildpositions").size(), 1u);

    // The 13th, a later day than today, has nothing: the toast, and the 12th stays.
    ASSERT_TRUE(ui.tap("时间"));
    // Rows count from zero, so row 12 of the day column is the 13th and row 9, used further down,
    // is the 10th.
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(12, 2));
    sheet->locate();
    settle(ui);
    EXPECT_TRUE(ui.showsOverlayText("暂无历史轨迹数据"));
    EXPECT_EQ(map.annotations().size(), 2u);
    EXPECT_EQ(map.overlays()[0]->points().size(), 2u);

    // The 10th replaces the pins and the line.
    ASSERT_TRUE(ui.tap("时间"));
    ASSERT_TRUE(sheet->locatePicker()->userSelectRow(9, 2));
    sheet->locate();
    settle(ui);
    EXPECT_EQ(titles(map), std::vector<std::string>{"陈小刚/2026-09-10 08:00:00"});
    ASSERT_EQ(map.overlays().size(), 1u);
    // A single position still gets an overlay, with one point, and the region shrinks to the bare
    // margin.
    EXPECT_EQ(map.overlays()[0]->points().size(), 1u);
    EXPECT_DOUBLE_EQ(map.region().span.latitudeDelta, 0.018);
    // The cancelled sheet left no request between the 12th and the 13th.
    EXPECT_EQ(texts("api/getchildpositions"),
        (std::vector<std::string>{dn + "|2026-09-12|20", dn + "|2026-09-13|20", dn + "|2026-09-10|20"}));
}

TEST_F(ChildLocationTest, TheDayAskedForLastWinsAndAFailureKeepsTheMap)
{
    // The names tell the days apart on the map: a pin called 十二日 could only come from the reply
    // for the 12th.
    community.on("api/getchildpositions", [](const testsupport::CommunityCall& call) {
        if (call.positionText.find("2026-09-11") != std::string::npos)
            return testsupport::LoopbackReply::text("down", "text/plain", 503);
        const bool first = call.positionText.find("2026-09-12") != std::string::npos;
        return testsupport::LoopbackReply::json(
            Json::array({positionEntry("dn", first ? "十二日" : "九日", "30", "120")}));
    });
    auto screen = std::make_shared<PostitionHistoryViewController>("dn");
    UiDriver ui = show(screen);
    const double ninth = kLocationNow - 3 * 86400;
    // Asked right after the screen appeared, while its own request for the 12th is still open.
    // Whichever reply arrives last, the map must show the 9th.
    screen->getHistoryPosition("dn", ninth);
    settle(ui);
    // The subtitle is the helper's default report date, which the fake server sends for every day;
    // only the name shows which reply was drawn.
    EXPECT_EQ(titles(*screen->mapView()->mapView()), std::vector<std::string>{"九日/2026-09-12 07:40:00"});
    EXPECT_EQ(screen->day(), "20260909");

    // One day back is the 11th, which the server answers with 503. A failure shows the same toast
    // as an empty day and leaves the pins alone.
    screen->getHistoryPosition("dn", kLocationNow - 86400);
    settle(ui);
    EXPECT_TRUE(ui.showsOverlayText("暂无历史轨迹数据"));
    EXPECT_EQ(titles(*screen->mapView()->mapView()), std::vector<std::string>{"九日/2026-09-12 07:40:00"});
}

} // namespace
