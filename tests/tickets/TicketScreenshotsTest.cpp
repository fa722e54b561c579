// Pictures of the ticket screens, written into the build's screenshots folder
// to be checked by eye: the grabbing list with its countdowns, the venue page
// with its grab icon, the user's tickets and the winnings list. Each shows its
// texts, and the layout check finds nothing wrong with it.
#include "activity/GotRewardViewController.h"
#include "activity/HuiChangDetailVC.h"
#include "activity/MyTicketVC.h"
#include "activity/QiangPiaoVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/web/HtmlPage.h"
#include "support/LayoutHolds.h"
#include "tickets/TicketFixture.h"

using namespace hs;
using platform::Json;

namespace {

// Fills the screens with readable sample data, waits until the content is there, saves the picture
// and only then checks texts and layout. As the picture is written first, it is also there to look
// at when one of these checks fails.
class TicketScreenshotsTest : public TicketFixture {
protected:
    // Start and end are seconds from now. Title and name differ on purpose: the grabbing list and
    // the venue page opened from it show the title, the list of tickets shows the name with "亲子阅读节
    // · " in front. The detail is HTML, which the venue page renders.
    static Json venueEvent(int id, int state, const std::string& title, double start, double end)
    {
        Json e = event(id, state, at(start), at(end));
        e["event_title"] = title;
        e["event_name"] = "亲子阅读节 · " + title;
        e["event_addr"] = "杭州少年儿童图书馆";
        e["event_detail"] = "<p>和孩子一起看<b>绘本剧</b>，演出约一小时。</p>";
        return e;
    }
};

} // namespace

// One event for each state from 1 to 5, so that a single picture shows all five status texts: 3
// gives "抢票中", 2 "即将开始", 4 "抢光了", 5 "抢票结束" and 1 "无需抢票".
TEST_F(TicketScreenshotsTest, TheGrabbingListAndTheVenuePage)
{
    terminal.on("getactcities", Json{{"result", 1}, {"msglist", {{{"city_id", 1}, {"city_name", "杭州"}}}}});
    terminal.on("getevents",
        events({venueEvent(11, 3, "绘本剧场", -3600, 3903),
            venueEvent(12, 2, "故事大王比赛", 2 * 86400 + 3 * 3600, 4 * 86400),
            venueEvent(13, 4, "亲子手工坊", -86400, 3600), venueEvent(14, 5, "作家见面会", -7200, -3600),
            venueEvent(15, 1, "图书漂流", -3600, 86400)}));
    auto screen = std::make_shared<QiangPiaoVC>();
    show(screen);
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->actListArray().size() == 5; }));
    saveScreenshot("tickets-01-list.png");
    EXPECT_EQ(ui().navigationTitle(), "抢票");
    for (const char* text : {"绘本剧场", "故事大王比赛", "亲子手工坊", "作家见面会", "图书漂流", "抢票中",
             "即将开始", "抢光了", "抢票结束", "无需抢票"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));

    // Built from the list's own first entry, so the page shows what the list parsed. It is pushed
    // without animation onto the navigation that already holds the list.
    auto venue = std::make_shared<HuiChangDetailVC>(screen->actListArray().front());
    navigation->pushViewController(venue, false);
    ui().finishAnimations();
    // The web view loads on its own time. Both conditions are needed, since the text below is read
    // from a page that must exist and be complete.
    ASSERT_TRUE(
        MainLoopWait::until([&] { return venue->webView()->page() && !venue->webView()->isLoading(); }));
    saveScreenshot("tickets-02-venue.png");
    EXPECT_EQ(ui().navigationTitle(), "会场详情");
    const std::string page = venue->webView()->page()->text();
    // The page's text is searched, not its HTML. "和孩子一起看绘本剧" is found only because the bold tag in
    // its middle has been rendered away.
    for (const char* text : {"绘本剧场", "总票数", "杭州少年儿童图书馆", "和孩子一起看绘本剧"})
        EXPECT_NE(page.find(text), std::string::npos) << text << " in " << page;
    EXPECT_TRUE(layoutHolds(*window));
}

// Shows two screens in turn. The two tickets differ in state so that both exchange texts appear:
// state 3 reads "未兑换" and state 1 "已兑换".
TEST_F(TicketScreenshotsTest, MyTicketsAndWinnings)
{
    terminal.on("getusertickets",
        events({venueEvent(11, 3, "绘本剧场", -3600, 3903), venueEvent(15, 1, "图书漂流", -3600, 86400)}));
    auto mine = std::make_shared<MyTicketVC>();
    show(mine);
    ASSERT_TRUE(MainLoopWait::until([&] { return mine->billArray().size() == 2; }));
    saveScreenshot("tickets-03-mine.png");
    EXPECT_EQ(ui().navigationTitle(), "我抢到的票");
    for (const char* text : {"亲子阅读节 · 绘本剧场", "亲子阅读节 · 图书漂流", "未兑换", "已兑换"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));

    // The winnings request is made for a signed-in user, so phone number, user id and token must
    // be stored before that screen is shown.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("KEY_NOW_TEL", "13900000011");
    defaults.setString("user_id", "3001");
    LoginerUtil::setSecret("accessToken_net", "net-token");
    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,13,14"}});
    // Two prizes with different times and names, so each row can be told apart in the text check
    // below; the activity is the same in both.
    userCenter.on("myRewardResult",
        Json{{"ret", 1},
            {"dataList",
                {{{"huodongName", "亲子阅读节"}, {"jiangpinTime", "2026-12-26 10:00"},
                     {"jiangpinName", "5元星桥礼券"}},
                    {{"huodongName", "亲子阅读节"}, {"jiangpinTime", "2026-12-27 09:12"},
                        {"jiangpinName", "2元星桥礼券"}}}}});
    auto winnings = std::make_shared<GotRewardViewController>();
    show(winnings);
    ASSERT_TRUE(MainLoopWait::until([&] { return winnings->m_arrData().size() == 2; }));
    saveScreenshot("tickets-04-winnings.png");
    EXPECT_EQ(ui().navigationTitle(), "中奖信息");
    for (const char* text : {"活动名称", "中奖时间", "奖品名称", "2026-12-26 10:00", "5元星桥礼券",
             "2026-12-27 09:12", "2元星桥礼券"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));
    // Removes the token set above; this class has no TearDown of its own that would do it.
    LoginerUtil::setSecret("accessToken_net", std::nullopt);
}
