// The venue page per ticket state and its grab link, and the user's tickets:
// the page's texts escaped and its times, the link taken only from a tap on
// the page's own link, the ticket rows and the page they open, no tickets.
#include "activity/HuiChangDetailVC.h"
#include "activity/MyTicketCell.h"
#include "activity/MyTicketVC.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toast.h"
#include "tickets/TicketFixture.h"

using namespace hs;
using platform::Json;

namespace {

// Feeds HuiChangDetailVC with an event directly, or opens it from a MyTicketVC row, and compares
// the HTML the page was given. Grabbing is tested through the web view's links, since the page
// itself has no native button for it in these tests.
class VenueAndTicketsTest : public TicketFixture {
protected:
    // The origin is set before show(), because showing the screen builds the page. Tests read
    // loadedHTML() straight after this returns, without waiting.
    std::shared_ptr<HuiChangDetailVC> venue(const Json& event, bool mine = false)
    {
        auto screen = std::make_shared<HuiChangDetailVC>(ActInfo_sq::fromDict(event));
        screen->setIsFromMine(mine);
        show(screen);
        return screen;
    }

    // Uses the screen's own function to turn the image into markup, so a search in the page
    // compares the complete icon. The image is dereferenced, so the name must exist in the bundle.
    static std::string iconHTML(const std::string& name)
    {
        return HuiChangDetailVC::htmlForJPGImage(*platform::Image::named(name));
    }

    // The five icons a page can choose from. Tests go through all of them to show that the others
    // are absent, not just that the right one is present.
    static const std::vector<std::string>& iconNames()
    {
        static const std::vector<std::string> names{"icon_qiangpiaozhong.png", "icon_wuxuqiangpiao.png",
            "icon_jijiangkaishi.png", "icon_qingguangle.png", "icon_qiangpiaojieshu.png"};
        return names;
    }

    // Waits for the request only, not for its reply, because the replies end differently: tests
    // wait for rows or for an alert themselves.
    std::shared_ptr<MyTicketVC> tickets(const Json& reply)
    {
        terminal.on("getusertickets", reply);
        auto screen = std::make_shared<MyTicketVC>();
        show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getusertickets").size() == 1; }));
        return screen;
    }
};

} // namespace

// State 0 is none of the five known states and falls back to the icon for grabbing that is over.
// The grab link depends on the state alone: both times lie in the same fixed range in every case,
// and only state 3 has the link.
TEST_F(VenueAndTicketsTest, ThePageShowsTheIconOfEachStateAndOnlyGrabbingLinks)
{
    const struct {
        int state;
        const char* icon;
    } cases[] = {
        {3, "icon_qiangpiaozhong.png"},
        {1, "icon_wuxuqiangpiao.png"},
        {2, "icon_jijiangkaishi.png"},
        {4, "icon_qingguangle.png"},
        {5, "icon_qiangpiaojieshu.png"},
        {0, "icon_qiangpiaojieshu.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto screen = venue(event(11, c.state, "2026-12-30 09:00:00", "2026-12-31 18:00:00"));
        const std::string& html = screen->webView()->loadedHTML();
        // Confirms that the icon yields JPEG data before markup made from it is searched for, and
        // stops the test if not.
        ASSERT_NE(platform::Image::named(c.icon)->jpegData(1).size(), 0u) << "the bundle draws " << c.icon;
        // The two sides are equal only if the expected icon is found and the other four are not.
        for (const auto& name : iconNames())
            EXPECT_EQ(html.find(iconHTML(name)) != std::string::npos, name == c.icon) << name;
        EXPECT_EQ(html.find(screen->grabLink()) != std::string::npos, c.state == 3);
        EXPECT_NE(html.find("主题：场次11"), std::string::npos);
        // Both time lines give the event's one pair of times.
        EXPECT_NE(html.find("举办时间：2026-12-30 09:00:00至2026-12-31 18:00:00"), std::string::npos);
        EXPECT_NE(html.find("抢票时间：2026-12-30 09:00:00至2026-12-31 18:00:00"), std::string::npos);
        EXPECT_NE(html.find("总票数：40"), std::string::npos);
        EXPECT_NE(html.find("<p>详情</p>"), std::string::npos);
        EXPECT_EQ(ui().navigationTitle(), "会场详情");
    }
}

// Title and address are plain text and must be escaped, while the detail is meant to be HTML and
// must pass unchanged. For example the & in the title becomes &amp; and its quotes &quot;. An
// address that looks like a link to a grab address must stay visible text and not become a link.
TEST_F(VenueAndTicketsTest, ServerTextsAreEscapedAndTheEventsOwnHTMLKept)
{
    Json info = event(11, 3, "2026-12-30 09:00:00", "2026-12-31 18:00:00");
    info["event_title"] = "<script>steal()</script>亲子&\"剧场\"";
    info["event_addr"] = "<a href=\"http://x/doQiangpiao\">馆</a>";
    info["event_detail"] = "<p>和孩子一起<b>看</b></p>";
    auto screen = venue(info);
    const std::string& html = screen->webView()->loadedHTML();
    EXPECT_NE(
        html.find("主题：&lt;script&gt;steal()&lt;/script&gt;亲子&amp;&quot;剧场&quot;"), std::string::npos);
    EXPECT_NE(
        html.find("地点：&lt;a href=&quot;http://x/doQiangpiao&quot;&gt;馆&lt;/a&gt;"), std::string::npos);
    // Holds for the whole page, so the page must not bring a script tag of its own either.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<p>和孩子一起<b>看</b></p>"), std::string::npos);
}

// Two things must come together for a grab: the address is the page's own grabLink(), and the
// navigation comes from a tap. The first two attempts each lack one of them.
TEST_F(VenueAndTicketsTest, OnlyATapOnThePagesOwnLinkGrabs)
{
    terminal.on("robticket", Json{{"result", 1}, {"desc", "抢票成功"}});
    auto screen = venue(event(11, 3, "2026-12-30 09:00:00", "2026-12-31 18:00:00"));
    auto& web = *screen->webView();
    // A copy, not a reference, so that it still holds the first page if the web view were to load
    // something else.
    const std::string page = web.loadedHTML();

    // A link of the event's own HTML, and a load that is no tap (a redirect or
    // a script's navigation), to the grab address: refused, nothing sent.
    web.clickLink("http://evil.example/doQiangpiao");
    web.loadURL(screen->grabLink());
    // Runs what is queued before looking. A request sent by a refused attempt would also upset the
    // exact count of 1 awaited below.
    ui().runPending();
    EXPECT_EQ(web.loadedHTML(), page);

    web.clickLink(screen->grabLink());
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("robticket").size() == 1; }));
    EXPECT_EQ(terminal.commands("robticket").at(0).field("event_id"), "11");
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().showsOverlayText("抢票成功"); }));
    EXPECT_EQ(web.loadedHTML(), page); // the tap does not navigate, the page stays

    // The link still works after a success, so the second tap does reach the service, whose
    // refusal is shown in an alert.
    terminal.on("robticket", Json{{"result", 0}, {"desc", "您已抢到本场的票"}});
    web.clickLink(screen->grabLink());
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "您已抢到本场的票");
    EXPECT_EQ(terminal.commands("robticket").size(), 2u);
    // Counts requests of every kind: the page is built from the event it was given and fetches
    // nothing further.
    EXPECT_EQ(terminal.commands().size(), 2u); // nothing else was asked
}

// Both tickets have the same times and differ in state and price. The page is opened from the
// ticket in state 3, which would show icon and link if it came from the grabbing list.
TEST_F(VenueAndTicketsTest, MyTicketsListTheTicketsAndOpenTheirPageWithoutIcon)
{
    Json exchanged = event(15, 1, "2026-12-30 09:00:00", "2026-12-31 18:00:00");
    exchanged["event_bill"] = "免费";
    Json grabbed = event(11, 3, "2026-12-30 09:00:00", "2026-12-31 18:00:00");
    grabbed["event_bill"] = "10元";
    auto screen = tickets(events({grabbed, exchanged}));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->billArray().size() == 2; }));
    ui().layout();
    EXPECT_EQ(ui().navigationTitle(), "我抢到的票");
    EXPECT_TRUE(ui().showing("活动11"));
    EXPECT_TRUE(ui().showing("10元"));
    auto second = std::dynamic_pointer_cast<MyTicketCell>(
        screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->statusLabel->text(), "已兑换");
    EXPECT_EQ(second->statusLabel->textColor(), platform::Color::lightGray());
    EXPECT_EQ(second->frame().height(), MyTicketVC::kRowHeight);
    auto first = std::dynamic_pointer_cast<MyTicketCell>(
        screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    // Shows that "已兑换" depends on the ticket: state 1 has it, state 3 does not.
    EXPECT_NE(first->statusLabel->text(), "已兑换");

    ASSERT_TRUE(ui().tap("活动11"));
    ui().finishAnimations();
    auto venue = ui().topScreenAs<HuiChangDetailVC>();
    ASSERT_TRUE(venue);
    // The row has to pass this flag on; the missing icon and grab link checked below follow from
    // it.
    EXPECT_TRUE(venue->isFromMine());
    const std::string& html = venue->webView()->loadedHTML();
    EXPECT_NE(html.find("主题：活动11"), std::string::npos); // the name, not the title
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find(venue->grabLink()), std::string::npos);
    // Going back does not ask again: the list is loaded once.
    venue->onBack();
    ui().finishAnimations();
    // Coming back must also clear the selection of the tapped row.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    EXPECT_EQ(terminal.commands("getusertickets").size(), 1u);
}

// An empty list gives the same alert whether the result is a success or a refusal, and the
// service's own text "token无效" is not shown.
TEST_F(VenueAndTicketsTest, NoTicketsShowsNoDataWhateverTheStatus)
{
    const Json replies[] = {events(Json::array()), events(Json::array(), 0, "token无效")};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // Restarts the count, as tickets() waits for exactly one request.
        terminal.clear();
        auto screen = tickets(reply);
        ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
        EXPECT_EQ(ui().topAlert()->message(), "暂无数据！");
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        // An alert left open would satisfy the wait of the second round before its reply had come.
        ASSERT_TRUE(ui().answerAlert("确认"));
    }
}
