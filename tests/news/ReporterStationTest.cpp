// The reporter station and its news detail against a fake terminal: sections by
// day across pages, the load-more row until a page brings nothing, pull-down
// replacing the list, failures, pages reaching only the screen that asked, the
// detail with and without a picture, and hostile replies.
#include "clients/news/SchoolNewsClinet.h"
#include "core/LoginerUtil.h"
#include "news/ReporterStationCell.h"
#include "news/ReporterStationDetailViewController.h"
#include "news/ReporterStationViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

#include <map>

using namespace hs;
using platform::Json;

namespace {

// The part of insertTime before the space becomes the item's section in the list, and the part
// after it the time in its row: "2026-12-06 14:00:00" lands under 2026-12-06 with 14:00:00.
Json stationItem(int id, const std::string& insertTime)
{
    return {{"news_id", std::to_string(id)}, {"news_name", "校园新闻" + std::to_string(id)},
        {"insert_time", insertTime}};
}

// A successful reply has result 1; the refusals in these tests send result 0 with the reason in
// desc.
Json stationPage(Json items)
{
    return {{"result", 1}, {"desc", ""}, {"msglist", std::move(items)}};
}

// The terminal is faked with pages kept by cursor. The station sends the id of the last item it
// holds as news_id, and "0" for the first page, so pages["3"] is what follows item 3. Tests fill
// `pages`, open the station, and compare its sections with what they set.
class ReporterStationTest : public ScreenTest {
protected:
    ReporterStationTest()
    {
        // The token is stored for the screens to send and given to the terminal as the one to
        // expect; the two must agree.
        LoginerUtil::setSecret("accessToken", std::string("station-token"));
        terminal.expectToken(std::string("station-token"));
        auto& defaults = platform::UserDefaults::standard();
        // The station sends this value as Clazz_id, which the test with two stations relies on.
        defaults.setString("classid", "101");
        defaults.setString("id", "3001");
        // Pages by cursor; an unknown cursor gets an empty page.
        terminal.on("getschoolnewslist", [this](const testsupport::ServiceCommand& command) {
            auto page = pages.find(command.field("news_id"));
            return testsupport::LoopbackReply::json(
                page == pages.end() ? stationPage(Json::array()) : page->second);
        });
    }
    // The stored token would outlast the fixture, so it is removed for the tests that follow.
    ~ReporterStationTest() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    UiDriver open()
    {
        screen = std::make_shared<ReporterStationViewController>();
        UiDriver ui = show(screen);
        settle(ui);
        return ui;
    }
    void settle(UiDriver& ui)
    {
        // A screen that has not begun to read also counts as not reading, so a recorded command is
        // required as well. After the first page that half always holds, and the wait rests on
        // isReading() alone: the tap or drag before it must already have started the request.
        EXPECT_TRUE(MainLoopWait::until([&] { return !terminal.commands().empty() && !screen->isReading(); }));
        ui.finishAnimations();
        ui.layout();
    }
    // Each section as its day followed by its items' ids.
    std::vector<std::vector<std::string>> sections() const
    {
        // Two items of one day come out as {"2026-12-06", "5", "4"}, the day first and the ids in
        // list order. front() needs every section to hold at least one item.
        std::vector<std::vector<std::string>> out;
        for (const auto& section : screen->tablist()) {
            out.push_back({section.front().day()});
            for (const auto& item : section)
                out.back().push_back(item.news_id);
        }
        return out;
    }
    std::string lastCursor() const
    {
        const auto asked = terminal.commands("getschoolnewslist");
        // Empty when nothing was asked, which no real cursor equals, so a missing request fails
        // the comparison.
        return asked.empty() ? std::string() : asked.back().field("news_id");
    }

    std::map<std::string, Json> pages;
    std::shared_ptr<ReporterStationViewController> screen;
};

TEST_F(ReporterStationTest, DaysRunAcrossPagesUntilOneBringsNothing)
{
    // The first page ends with item 3, so the next request must carry cursor "3". Item 2 of that
    // page has the same day as item 3 and must join its section, while item 1 opens a new one.
    pages["0"] = stationPage(Json::array({stationItem(5, "2026-12-06 14:00:00"),
        stationItem(4, "2026-12-06 08:30:00"), stationItem(3, "2026-12-05 16:40:00")}));
    pages["3"] = stationPage(
        Json::array({stationItem(2, "2026-12-05 10:15:00"), stationItem(1, "2026-12-04 08:30:00")}));
    UiDriver ui = open();
    EXPECT_EQ(ui.navigationTitle(), "校园记者站");
    EXPECT_EQ(lastCursor(), "0");
    // The requested size is fixed at 20, yet the reply holds three items; a short page alone does
    // not end the list.
    EXPECT_EQ(terminal.lastCommand().field("page_size"), "20");
    using Sections = std::vector<std::vector<std::string>>;
    EXPECT_EQ(sections(), (Sections{{"2026-12-06", "5", "4"}, {"2026-12-05", "3"}}));
    EXPECT_TRUE(ui.shows("2026-12-06"));
    EXPECT_TRUE(ui.shows("发稿时间: 14:00:00"));
    EXPECT_TRUE(ui.shows("校园新闻5"));
    // A first page shorter than 20 still offers more.
    ASSERT_TRUE(ui.shows("点击加载更多"));
    saveScreenshot("reporter-station.png");

    ASSERT_TRUE(ui.tap("点击加载更多"));
    settle(ui);
    EXPECT_EQ(lastCursor(), "3");
    EXPECT_EQ(sections(), (Sections{{"2026-12-06", "5", "4"}, {"2026-12-05", "3", "2"}, {"2026-12-04", "1"}}));

    ASSERT_TRUE(ui.tap("点击加载更多"));
    settle(ui);
    // No page is set for cursor "1", so the terminal answers with an empty list. That is what ends
    // the list: the message appears and the load-more row goes.
    EXPECT_EQ(lastCursor(), "1");
    EXPECT_TRUE(ui.showsOverlayText("已没有更多数据"));
    EXPECT_FALSE(screen->offersMore());
    EXPECT_FALSE(ui.shows("点击加载更多"));
    EXPECT_EQ(sections().size(), 3u);

    // Pull-down (once the message has gone): the first page alone, and the row offered again.
    ui.advance(2);
    ui.finishAnimations();
    UiMotion(ui).drag(*screen->tableView(), 0, 120);
    settle(ui);
    // Four requests in all: the first page, two taps on the load-more row, and the pull-down.
    EXPECT_EQ(terminal.commands("getschoolnewslist").size(), 4u);
    EXPECT_EQ(lastCursor(), "0");
    // Items 2 and 1 are gone, so the fresh first page replaced the list and was not added to it.
    EXPECT_EQ(sections(), (Sections{{"2026-12-06", "5", "4"}, {"2026-12-05", "3"}}));
    EXPECT_TRUE(ui.shows("点击加载更多"));
}

TEST_F(ReporterStationTest, APageLoadedAtTheEndLeavesTheRowsReadWhereTheyWere)
{
    // Twenty items, four a day, then a page of ten more.
    const auto items = [](int newest, int oldest) {
        Json page = Json::array();
        // Integer division puts ids 20 to 23 on day 15. Item 20, the first of the second page,
        // therefore belongs to the section of 23, 22 and 21, so the new page has to extend a
        // section that is being read.
        for (int id = newest; id >= oldest; --id)
            page.push_back(stationItem(id, "2026-12-" + std::to_string(10 + id / 4) + " 09:00:00"));
        return stationPage(page);
    };
    pages["0"] = items(40, 21);
    pages["21"] = items(20, 11);
    UiDriver ui = open();
    auto table = screen->tableView();
    const auto onScreen = [&](const std::string& text) {
        auto view = ui.find(text);
        return view && ui.isOnScreen(*view);
    };
    // Measured in the window and not in the table, so a change of scroll offset shows up as well
    // as a change of layout. A row that is not found gives -1e9, which cannot equal a position
    // measured on screen.
    const auto top = [&](const std::string& text) {
        auto view = ui.find(text);
        return view ? view->convertRectToView(view->bounds(), nullptr).minY() : -1e9;
    };
    // Read down to the list's end, where the load-more row shows.
    for (int drag = 0; drag < 40 && !onScreen("点击加载更多"); ++drag) {
        // The loop stops after 40 drags, so a load-more row that never shows fails the assertion
        // below and does not hang the test.
        UiMotion(ui).drag(*table, 0, -200);
        ui.finishAnimations();
    }
    ASSERT_TRUE(onScreen("点击加载更多"));
    ASSERT_TRUE(onScreen("校园新闻22"));
    // Both positions are taken before the tap and compared exactly afterwards; the rows may not
    // move at all.
    const double read = top("校园新闻22"), last = top("校园新闻21");

    ASSERT_TRUE(ui.tap("点击加载更多"));
    settle(ui);
    ASSERT_EQ(lastCursor(), "21");
    EXPECT_EQ(top("校园新闻22"), read);
    EXPECT_EQ(top("校园新闻21"), last);
    // The new page follows where the load-more row was.
    EXPECT_TRUE(onScreen("校园新闻20"));
    // Being on screen is not enough: item 20 must also lie below item 21, where the load-more row
    // had been.
    EXPECT_GT(top("校园新闻20"), last);
}

TEST_F(ReporterStationTest, AFirstPageThatIsEmptyRefusedOrLostShowsNoRows)
{
    // Each way of having no rows is told differently: an empty list by a text in the page, a
    // refusal by an alert with the server's own reason, a lost reply by an overlay. An empty
    // `alert` or `overlay` means none is named for that case.
    struct Case {
        const char* name;
        std::function<testsupport::LoopbackReply()> reply;
        std::string alert, overlay;
    };
    const std::vector<Case> cases = {
        {"empty", [] { return testsupport::LoopbackReply::json(stationPage(Json::array())); }, "", ""},
        {"refused",
            [] { return testsupport::LoopbackReply::json(Json{{"result", 0}, {"desc", "无权查看该班新闻"}}); },
            "无权查看该班新闻", ""},
        {"lost", [] { return testsupport::LoopbackReply::text("", "text/html", 500); }, "",
            "通讯失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // settle() takes any recorded command as a sign that the page was asked for, so one left
        // from the previous case could let it return too early.
        terminal.clear();
        terminal.on("getschoolnewslist", [&c](const testsupport::ServiceCommand&) { return c.reply(); });
        UiDriver ui = open();
        EXPECT_TRUE(screen->tablist().empty());
        EXPECT_FALSE(ui.shows("点击加载更多"));
        // Only a successful empty reply may say that there is no news; a refusal or a lost reply
        // must not look like an empty list.
        EXPECT_EQ(ui.shows("暂无新闻"), std::string(c.name) == "empty");
        auto alert = ui.topAlert();
        // No alert at all reads as an empty message here, which is what the "empty" and "lost"
        // cases expect.
        EXPECT_EQ(alert ? alert->message() : "", c.alert);
        if (alert) {
            EXPECT_EQ(alert->title(), "获取数据失败");
            ui.answerAlert("确定");
        }
        if (!c.overlay.empty()) {
            EXPECT_TRUE(ui.showsOverlayText(c.overlay));
        }
    }
}

TEST_F(ReporterStationTest, APageReachesOnlyTheScreenThatAskedForIt)
{
    pages["0"] = stationPage(Json::array({stationItem(7, "2026-12-06 14:00:00")}));
    UiDriver ui = open();
    ASSERT_EQ(screen->tablist().size(), 1u);
    // A second station over the first gets another class's page; the first keeps its own.
    platform::UserDefaults::standard().setString("classid", "102");
    pages["0"] = stationPage(
        Json::array({stationItem(9, "2026-12-03 09:00:00"), stationItem(8, "2026-12-02 09:00:00")}));
    auto second = std::make_shared<ReporterStationViewController>();
    screen->presentViewController(std::make_shared<platform::NavigationController>(second), false);
    // settle() watches `screen`, the first station, so the second one needs its own wait. Two
    // requests in total also show that the first station did not ask again.
    ASSERT_TRUE(MainLoopWait::until(
        [&] { return terminal.commands("getschoolnewslist").size() == 2 && !second->isReading(); }));
    EXPECT_EQ(terminal.lastCommand().field("Clazz_id"), "102");
    ASSERT_EQ(second->tablist().size(), 2u);
    ASSERT_EQ(screen->tablist().size(), 1u);
    // The first station still holds item 7. Had the reply been handed to every open station, it
    // would now hold 9 and 8.
    EXPECT_EQ(screen->tablist()[0][0].news_id, "7");
}

// Opens the detail by a tap on item 5, so a test must first set a list with that item and call
// open(). openDetail() sets a good reply; openDetailWithReply() uses whatever the test has set for
// the detail.
class ReporterStationDetailTest : public ReporterStationTest {
protected:
    std::shared_ptr<ReporterStationDetailViewController> openDetail(UiDriver& ui, const Json& picture)
    {
        // The id is a number here, while the list sends it as text.
        Json item{{"news_id", 5}, {"news_name", "校园新闻5"}, {"news_content", "运动会圆满落幕。"},
            {"insert_time", "2026-12-06 14:00:00"}, {"user_name", "李小明"}};
        // A discarded value stands for a reply without the key. It is kept apart from null and
        // from an empty string because the screen treats null differently.
        if (!picture.is_discarded())
            item["image_url"] = picture;
        terminal.on("getschoolnewsinfo", stationPage(Json::array({item})));
        return openDetailWithReply(ui);
    }
    std::shared_ptr<ReporterStationDetailViewController> openDetailWithReply(UiDriver& ui)
    {
        if (!ui.tap("校园新闻5"))
            return nullptr;
        ui.finishAnimations();
        auto detail = ui.topScreenAs<ReporterStationDetailViewController>();
        if (!detail)
            return nullptr;
        // When a second detail is opened in one test, an earlier command is already recorded, and
        // only isReading() tells whether this reply has come.
        EXPECT_TRUE(MainLoopWait::until(
            [&] { return !terminal.commands("getschoolnewsinfo").empty() && !detail->isReading(); }));
        ui.finishAnimations();
        ui.layout();
        return detail;
    }
};

TEST_F(ReporterStationDetailTest, ARowOpensItsItemWithOrWithoutAPicture)
{
    pages["0"] = stationPage(Json::array({stationItem(5, "2026-12-06 14:00:00")}));
    struct Case {
        const char* name;
        Json picture;
        bool pictureShown;
        double bodyTop;
    };
    // Only an explicit null removes the picture and moves the body up by kNoPictureRise from 224.
    // An empty address and a missing key both keep the picture's place, with the body at 224.
    const std::vector<Case> cases = {
        {"null", Json(nullptr), false, 224 - ReporterStationDetailViewController::kNoPictureRise},
        {"empty", Json(""), true, 224},
        {"absent", Json(Json::value_t::discarded), true, 224},
    };
    UiDriver ui = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto detail = openDetail(ui, c.picture);
        ASSERT_TRUE(detail);
        auto& defaults = platform::UserDefaults::standard();
        // A tapped row passes its item to the detail through the user defaults, so these three
        // keys must be written with the list's values.
        EXPECT_EQ(defaults.stringForKey("news_id"), "5");
        EXPECT_EQ(defaults.stringForKey("news_name"), "校园新闻5");
        EXPECT_EQ(defaults.stringForKey("Insert_time"), "2026-12-06 14:00:00");
        const auto asked = terminal.commands("getschoolnewsinfo").back();
        EXPECT_EQ(asked.field("News_id"), "5");
        EXPECT_EQ(detail->news_title()->text(), "校园新闻5");
        // The date line is the time as the list had it, day and time together.
        EXPECT_EQ(detail->news_date()->text(), "2026-12-06 14:00:00");
        // The author and the body are not in the list's items; they can only come from the
        // detail's own reply.
        EXPECT_EQ(detail->news_user()->text(), "李小明");
        EXPECT_EQ(detail->news_content()->text(), "运动会圆满落幕。");
        EXPECT_EQ(!detail->news_pic()->isHidden(), c.pictureShown);
        EXPECT_EQ(detail->news_content()->frame().y(), c.bodyTop);
        if (c.pictureShown) {
            // The picture view is visible but has no address to load.
            EXPECT_EQ(platform::RemoteImage::url(*detail->news_pic()), "");
        }
        if (std::string(c.name) == "null")
            saveScreenshot("reporter-station-detail.png");
        // Back closes the detail's own stack and uncovers the station.
        detail->onBack();
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), screen);
    }
}

TEST_F(ReporterStationDetailTest, AFailedItemKeepsTheHeadlineAndTimeFromTheList)
{
    pages["0"] = stationPage(Json::array({stationItem(5, "2026-12-06 14:00:00")}));
    UiDriver ui = open();
    // Set after open(), so that the list loads normally and only the detail is refused.
    terminal.on("getschoolnewsinfo", Json{{"result", 0}, {"desc", "新闻不存在"}});
    auto refused = openDetailWithReply(ui);
    ASSERT_TRUE(refused);
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui.topAlert()->message(), "新闻不存在");
    ui.answerAlert("确定");
    // The headline comes from the list and survives the refusal. The author stays empty and the
    // picture hidden, since only a good reply fills them.
    EXPECT_EQ(refused->news_title()->text(), "校园新闻5");
    EXPECT_EQ(refused->news_user()->text(), "");
    EXPECT_TRUE(refused->news_pic()->isHidden());
    refused->onBack();
    ui.finishAnimations();

    // A dropped connection carries no reason from the server, so an overlay reports it and not an
    // alert.
    terminal.on("getschoolnewsinfo", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::closeConnection();
    });
    auto lost = openDetailWithReply(ui);
    ASSERT_TRUE(lost);
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    EXPECT_EQ(lost->news_date()->text(), "2026-12-06 14:00:00");
    EXPECT_EQ(lost->news_content()->text(), "");
}

TEST_F(ReporterStationDetailTest, TheChatNoticeOpensTheChatOnlyFromTheScreenInView)
{
    // A plain screen is registered under the chat's name, so the notice can open something without
    // the real chat and what it needs.
    ScreenRegistry::shared().add(
        "ChatViewController", [](const ScreenParams&) { return std::make_shared<platform::ViewController>(); });
    pages["0"] = stationPage(Json::array({stationItem(5, "2026-12-06 14:00:00")}));
    UiDriver ui = open();
    auto detail = openDetail(ui, Json(nullptr));
    ASSERT_TRUE(detail);
    // The station lies under the detail: only the detail answers.
    platform::NotificationCenter::defaultCenter().post("ShowNotifition");
    ui.finishAnimations();
    // The station's stack presents the detail's, which presents the chat.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers().front(), detail);
    EXPECT_TRUE(stack->presentedViewController());
}

TEST_F(ReporterStationDetailTest, HostileRepliesLeaveBothScreensStanding)
{
    // One item carries the fields of both replies, so it can serve as the good reply for the list
    // and for the detail.
    const Json item{{"news_id", "5"}, {"news_name", "校园新闻5"}, {"news_content", "正文"}, {"image_url", nullptr},
        {"insert_time", "2026-12-06 14:00:00"}, {"user_name", "李小明"}};
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getschoolnewslist", stationPage(Json::array({item})))
        .command(terminal, "getschoolnewsinfo", stationPage(Json::array({item})));
    sweep.run([&](const std::string&) {
        // Both screens are made afresh in each run. The fixture's open() and settle() are not
        // used, as they work on `screen` and wait for a normal reading; settleRequests() waits for
        // the replies themselves.
        auto station = std::make_shared<ReporterStationViewController>();
        UiDriver ui = show(station);
        ASSERT_TRUE(testsupport::settleRequests());
        ui.layout();
        // No row is tapped here, since a broken list may have none, so the id that a tap would
        // store is set by hand.
        platform::UserDefaults::standard().setString("news_id", "5");
        auto detail = std::make_shared<ReporterStationDetailViewController>();
        station->presentViewController(std::make_shared<platform::NavigationController>(detail), false);
        ASSERT_TRUE(testsupport::settleRequests());
        ui.layout();
        // The station and the detail may each have raised an alert, so they are answered until
        // none is left to cover the next run's screens.
        while (ui.topAlert())
            ui.answerAlert(0);
    });
}

} // namespace

TEST(ReporterStationLinks, TheLinksOfATextInOrder)
{
    // The space ends the first link. The full-width stop directly after the second does not end it
    // and stays part of the result.
    EXPECT_EQ(ReporterStationCell::addHttpArr("见 http://a.cn/x 与 https://b.cn/y。"),
        (std::vector<std::string>{"http://a.cn/x", "https://b.cn/y。"}));
    EXPECT_TRUE(ReporterStationCell::addHttpArr("没有链接").empty());
}
