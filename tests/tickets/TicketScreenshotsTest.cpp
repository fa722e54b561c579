// Pictures of the ticket screens, written into the build's screenshots folder
// to be checked by eye: the grabbing list with its countdowns, the venue page
// with its grab icon, the user's tickets and the winnings list.
#include "activity/GotRewardViewController.h"
#include "activity/HuiChangDetailVC.h"
#include "activity/MyTicketVC.h"
#include "activity/QiangPiaoVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "tickets/TicketFixture.h"

using namespace hs;
using platform::Json;

namespace {

class TicketScreenshotsTest : public TicketFixture {
protected:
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

    auto venue = std::make_shared<HuiChangDetailVC>(screen->actListArray().front());
    navigation->pushViewController(venue, false);
    ui().finishAnimations();
    ASSERT_TRUE(
        MainLoopWait::until([&] { return venue->webView()->page() && !venue->webView()->isLoading(); }));
    saveScreenshot("tickets-02-venue.png");
}

TEST_F(TicketScreenshotsTest, MyTicketsAndWinnings)
{
    terminal.on("getusertickets",
        events({venueEvent(11, 3, "绘本剧场", -3600, 3903), venueEvent(15, 1, "图书漂流", -3600, 86400)}));
    auto mine = std::make_shared<MyTicketVC>();
    show(mine);
    ASSERT_TRUE(MainLoopWait::until([&] { return mine->billArray().size() == 2; }));
    saveScreenshot("tickets-03-mine.png");

    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("KEY_NOW_TEL", "13900000011");
    defaults.setString("user_id", "3001");
    LoginerUtil::setSecret("accessToken_net", "net-token");
    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,13,14"}});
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
    LoginerUtil::setSecret("accessToken_net", std::nullopt);
}
