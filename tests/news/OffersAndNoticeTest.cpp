// The offers list (its rows, the free-package banner's rules and order, the
// offers count going down once per offer) and the pushed notice page opened
// from chat frames "1001" and "1002".
#include "NewsScreenFixture.h"

#include "clients/activity/OffersBadgeCount.h"
#include "clients/chat/IMClient.h"
#include "core/Global.h"
#include "news/PushMessageViewController.h"
#include "news/QLNYHGGTableViewCell.h"
#include "news/QLNYHGGViewController.h"
#include "news/QLNYHWBViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "support/HeldReply.h"
#include "support/HostilePictures.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/web/WebView.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Two fakes stand behind the offers screen: the news server gives the list, and userCenter gives
// the package's state and takes its order. The list and the state are read from `offers` and
// `package` at each request, so a test changes the member and lets the screen ask again.
class OffersListTest : public NewsScreenTest {
protected:
    OffersListTest()
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("tel", "13900000011");
        defaults.setString("KEY_NOW_TEL", "13900000011");
        defaults.setString("type", "3");
        // The two offers differ on purpose: the first has a picture, while the second has none and
        // an id with an ampersand, which must be escaped in its page's address.
        offers = {{"msglist",
            Json::array({Json{{"msg_id", "9001"}, {"msg_title", "暑期阅读营八折优惠"},
                             {"msg_time", "2026-07-01"}, {"msg_img", news.url("/offer.png")}},
                Json{{"msg_id", "a&b"}, {"msg_title", "亲子阅读节会员礼包"}, {"msg_time", "2026-07-05"}}})}};
        package = {{"ret", 1}, {"msg", "成功"}, {"funcode", "FN700"}, {"isShow", "0"}, {"canClick", "0"}};
        userCenter.on(
            "getFreefunInfo", [this](const auto&) { return testsupport::LoopbackReply::json(package); });
        userCenter.on("addPayOrder", Json{{"ret", 1}, {"msg", "办理成功"}});
    }
    ~OffersListTest() override
    {
        // A query still on its way is answered without this test's members.
        userCenter.on("getFreefunInfo", Json{{"ret", 0}, {"msg", ""}});
        // The counts live in an instance shared by the whole process, so they go back to zero for
        // the tests that follow.
        Global::shareInstance().tongzhicount = 0;
        Global::shareInstance().tongzhicount2 = 0;
    }
    UiDriver open()
    {
        // Made by name through the registry, so the screen's registration is tested along with it;
        // a wrong type under that name would leave `screen` null.
        screen = std::dynamic_pointer_cast<QLNYHGGViewController>(
            ScreenRegistry::shared().make("QLNYHGGViewController"));
        UiDriver ui = show(screen);
        // Two separate replies are awaited: the list with its two rows, and the package query that
        // fills isShow(). Without the second, a banner check could run before the state is known.
        // The wait needs exactly two records, so a test with another list shows its screen itself.
        EXPECT_TRUE(MainLoopWait::until(
            [&] { return screen->records().size() == 2 && screen->isShow() && !screen->isLoading(); }));
        ui.layout();
        ui.finishAnimations();
        return ui;
    }

    Json package;
    std::shared_ptr<QLNYHGGViewController> screen;
};

TEST_F(OffersListTest, TheBannerShowsForParentsWhilePublishedAndWorksWhileOrderable)
{
    struct Case {
        const char* type;
        Json isShow, canClick;
        bool shown, enabled;
    };
    // The banner shows only for type "3" with isShow 0, whether that comes as text or as a number;
    // a null isShow counts as not shown. canClick never hides it: "3", "0", "1" gives a banner
    // that is visible but disabled.
    const Case cases[] = {{"3", "0", "0", true, true}, {"3", 0, 0, true, true}, {"3", "0", "1", true, false},
        {"1", "0", "0", false, false}, {"3", "1", "0", false, false}, {"3", nullptr, "0", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.isShow.dump() + " " + c.canClick.dump());
        // Set before open(), which builds a new screen for each case, so that the screen starts
        // with this type and this package state.
        platform::UserDefaults::standard().setString("type", c.type);
        package["isShow"] = c.isShow;
        package["canClick"] = c.canClick;
        UiDriver ui = open();
        EXPECT_EQ(screen->showsBanner(), c.shown);
        auto banner = ui.findById("free-package");
        EXPECT_EQ(banner != nullptr, c.shown);
        if (banner) {
            EXPECT_EQ(screen->banner()->isEnabled(), c.enabled);
        }
    }
    // The package query carries the phone number stored by the constructor.
    EXPECT_EQ(userCenter.lastCommand().field("dn"), "13900000011");
}

TEST_F(OffersListTest, TheBannerOrdersThePackageOfTheLastQuery)
{
    UiDriver ui = open();
    EXPECT_TRUE(ui.shows("暑期阅读营八折优惠"));
    EXPECT_TRUE(ui.shows("2026-07-05"));
    saveScreenshot("offers-list.png");
    ASSERT_TRUE(ui.tapId("free-package"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("办理成功"); }));
    // The order must repeat the funcode of the query's reply, here FN700, and exactly one order
    // may go out for one tap.
    const auto order = userCenter.commands("addPayOrder");
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].field("phone"), "13900000011");
    EXPECT_EQ(order[0].field("funcode"), "FN700");
    EXPECT_EQ(order[0].field("isOrder"), "1");
    EXPECT_TRUE(screen->banner()->isEnabled()) << "until the next query";

    // A failed order says so.
    userCenter.on("addPayOrder",
        [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/html", 500); });
    ui.advance(2);
    ASSERT_TRUE(ui.tapId("free-package"));
    EXPECT_TRUE(
        MainLoopWait::until([&] { return ui.showsOverlayText("办理失败,请稍后再试"); }));

    // The query again (no control sends it) brings the package's new state.
    package["canClick"] = "1";
    screen->myrequest();
    // The earlier state was "0", so waiting for "1" shows that the second reply has come. A look
    // at the button straight after myrequest() could still find the old state.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->canClick() == std::optional<std::string>("1"); }));
    ui.layout();
    EXPECT_FALSE(screen->banner()->isEnabled());
}

TEST_F(OffersListTest, OpeningAnOfferLowersTheCountOncePerOfferAndShowsItsPage)
{
    // The count runs 2, 1, 1, 0, 0: the first opening takes one off, the second round opens the
    // same offer and changes nothing, the other offer takes the last one, and an unknown id leaves
    // it at zero.
    Global::shareInstance().tongzhicount = 2;
    UiDriver ui = open();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ui.tap("暑期阅读营八折优惠"));
        ui.finishAnimations();
        auto page = ui.topScreenAs<QLNYHWBViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(ui.navigationTitle(), "公告详情");
        // Its "btn" (no control sends it) closes what the stack presents, and only that.
        navigation->presentViewController(std::make_shared<platform::ViewController>(), false);
        ASSERT_TRUE(navigation->presentedViewController());
        page->btn();
        ui.finishAnimations();
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_EQ(navigation->topViewController(), page);
        EXPECT_EQ(Global::shareInstance().tongzhicount, 1) << "once for this offer";
        EXPECT_EQ(Global::shareInstance().tongzhicount2, 1);
        // Back to the list, so that the next round can tap the same row again.
        navigation->popViewController(false);
        ui.finishAnimations();
    }
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(OffersBadgeCount::kCheckedKey));
    ASSERT_TRUE(ui.tap("亲子阅读节会员礼包"));
    ui.finishAnimations();
    auto web = ui.findType<platform::WebView>();
    ASSERT_TRUE(web);
    // The ampersand in the id "a&b" is sent as %26. Left as it is, it would end the parameter, and
    // msg_id would read as "a".
    EXPECT_EQ(web->request().url, news.url() + "/cms/client/showArticle.jsp?msg_id=a%26b&site_id=1002901");
    EXPECT_EQ(Global::shareInstance().tongzhicount, 0);
    navigation->popViewController(false);
    ui.finishAnimations();
    // Never below none, even for an offer the count never knew.
    OffersBadgeCount::offerOpened("9003");
    EXPECT_EQ(Global::shareInstance().tongzhicount, 0);
}

TEST_F(OffersListTest, AnOffersPictureIsFetchedOnceHoweverOftenItsRowIsFilled)
{
    // The picture is answered only once the row has been filled again and again.
    testsupport::HeldReply held;
    const auto picture = testsupport::smallPicture(true);
    // The handler waits until held.release(), so the picture cannot arrive before the fills below.
    // It holds its own copies of `opened` and `picture`, because the server belongs to the fixture
    // and outlives this function's locals.
    news.route("GET", "/offer.png", [opened = held.opened(), picture](const testsupport::RecordedRequest&) {
        opened.wait();
        return testsupport::LoopbackReply::text(std::string(picture.begin(), picture.end()), "image/png");
    });
    UiDriver ui = open();
    // The first request must be out before the fills start; they then meet a picture that is still
    // on its way.
    ASSERT_TRUE(waitForRequests("/offer.png", 1));
    // The row is looked up at each use, so the test does not depend on the table keeping one cell
    // for it.
    auto row = [&] {
        return std::dynamic_pointer_cast<QLNYHGGTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(platform::IndexPath(0, 0)));
    };
    ASSERT_TRUE(row());
    for (int fill = 0; fill < 3; ++fill)
        row()->fill(screen->records()[0]);
    held.release();
    ASSERT_TRUE(MainLoopWait::until("the picture shown", [&] { return row() && row()->msgImg()->image(); }));
    // This fill meets the other state, a picture already shown: it must neither clear the image
    // nor send a second request.
    row()->fill(screen->records()[0]);
    EXPECT_TRUE(row()->msgImg()->image()) << "a fill clears the picture that came";
    EXPECT_EQ(requests("/offer.png"), 1u) << "the picture is fetched on every fill";
}

TEST_F(OffersListTest, AnOffersReplyWithoutAListShowsNone)
{
    // Three replies without offers: an empty list, text where the list should be, and an array in
    // place of the whole object. open() would wait for two records, so the screen is made and
    // shown here.
    for (const Json& reply : {Json{{"msglist", Json::array()}}, Json{{"msglist", "none"}}, Json::array()}) {
        offers = reply;
        screen = std::make_shared<QLNYHGGViewController>();
        UiDriver ui = show(screen);
        ASSERT_TRUE(waitForRequests("/cms/client/gettopicinfolist/", 1));
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
        EXPECT_TRUE(screen->records().empty());
        EXPECT_TRUE(ui.alerts().empty());
        // The record is emptied, or the next case's wait would be met by this case's request.
        news.clearRequests();
    }
}

// Follows a push from the chat frame to its page: the frame raises a banner, and a tap on the
// banner presents the notice over the base screen.
class PushNoticeTest : public NewsScreenTest {
protected:
    UiDriver showBase()
    {
        auto base = std::make_shared<platform::ViewController>();
        base->setTitle("底页");
        return show(base);
    }
    // A frame from the chat socket, then a tap on its banner.
    std::shared_ptr<PushMessageViewController> receive(UiDriver& ui, const Json& frame)
    {
        // The frame is handed over as text, as a socket would deliver it, so parsing is covered
        // without a connection.
        chat.handleFrame(frame.dump());
        auto banner = platform::NotificationBanner::current();
        // A frame that raises no banner, or a banner that cannot be tapped, gives null; callers
        // assert on the page before they use it.
        if (!banner || !ui.tap(*banner))
            return nullptr;
        ui.finishAnimations();
        return ui.topScreenAs<PushMessageViewController>();
    }

    IMClient chat;
};

TEST_F(PushNoticeTest, AFrame1001OpensTheTextNoticeAndBackReturns)
{
    UiDriver ui = showBase();
    auto page = receive(ui,
        {{"type", "1001"}, {"title", "停课通知"}, {"content", "明天因台风停课一天。"},
            {"push_time", "2026-09-03 18:00"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(ui.navigationTitle(), "通知详情");
    EXPECT_TRUE(ui.shows("发件人:系统管理员"));
    EXPECT_TRUE(ui.shows("发送时间:2026-09-03 18:00"));
    EXPECT_EQ(page->contentView()->text(), "明天因台风停课一天。");
    EXPECT_FALSE(ui.shows("停课通知")) << "the title is the banner's only";
    saveScreenshot("push-notice-text.png");
    ASSERT_TRUE(ui.tapId("back"));
    ui.finishAnimations();
    // The notice is presented rather than pushed, so its back button must leave nothing presented
    // over the base screen.
    EXPECT_FALSE(navigation->presentedViewController());

    // No push time reads as nothing after the label.
    page = receive(ui, {{"type", "1001"}, {"title", "t"}, {"content", "c"}, {"push_time", nullptr}});
    ASSERT_TRUE(page);
    EXPECT_TRUE(ui.shows("发送时间:"));
}

TEST_F(PushNoticeTest, AFrame1002LoadsItsWebPageAndAFailureSaysSo)
{
    UiDriver ui = showBase();
    auto page = receive(
        ui, {{"type", "1002"}, {"title", "新闻"}, {"url", news.url("/page.html")}, {"content", ""}});
    ASSERT_TRUE(page);
    EXPECT_EQ(ui.navigationTitle(), "新闻详情");
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->request().url, news.url("/page.html"));
    EXPECT_TRUE(ui.showsOverlayText("正在加载"));
    // The failure is reported to the web view by hand, so the test needs no server that fails.
    // runPending() then lets queued work finish before the text is checked.
    page->webView()->failLoad(platform::NetError{});
    ui.runPending();
    EXPECT_TRUE(ui.shows("页面加载失败"));
    // Other overlays may remain; only the loading message has to be gone.
    EXPECT_TRUE(ui.overlays().empty() || !ui.showsOverlayText("正在加载"));
    saveScreenshot("push-notice-failed.png");
    ASSERT_TRUE(ui.tapId("back"));
    ui.finishAnimations();

    // An address that is no web page is never loaded.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "tel:10086", ""}) {
        // A local file, a script, a phone number and an empty address all leave the web view's
        // request empty and show the failure text without any load having been tried.
        SCOPED_TRACE(url);
        page = receive(ui, {{"type", "1002"}, {"title", "新闻"}, {"url", url}});
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->webView()->request().url.empty());
        EXPECT_TRUE(ui.shows("页面加载失败"));
        // Each notice is closed before the next frame, so that every page opens over the base
        // screen.
        ASSERT_TRUE(ui.tapId("back"));
        ui.finishAnimations();
    }
}

} // namespace
