// The activities tab: what it asks for and when, the carousel, the notices and
// the page's size, the entry buttons, the offers button and review mode.
#include "ActivityTabFixture.h"

#include "widgets/DailyDrawHook.h"
#include "activity/GonggaoDetailVC.h"
#include "activity/HuoDongDetailVC.h"
#include "activity/HuDongVC.h"
#include "activity/HuoDongHomeVC.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "clients/activity/OffersBadgeCount.h"
#include "widgets/draw/BaoXiangView.h"
#include "activity/rewardHuoDongVC.h"
#include "core/Global.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

using namespace hs;
using platform::Json;

namespace {

class ActivityTabTest : public ActivityTabFixture {
protected:
    // The tab shown, its notices and posters in.
    std::shared_ptr<HuoDongHomeVC> showTab(size_t notices = 3, size_t posters = 2)
    {
        // Counted before the tab is shown, so that a test which shows several tabs waits for the
        // new tab's own request and not an earlier one.
        const size_t asked = terminal.commands("getnotices").size();
        auto tab = std::make_shared<HuoDongHomeVC>();
        show(tab);
        // The count must be exactly one more, so a tab that asked twice would fail here. EXPECT is
        // used because ASSERT cannot return from a function that has a result. The default sizes
        // match SetUp's replies; a test that scripts other counts must pass them.
        EXPECT_TRUE(MainLoopWait::until([&] {
            return terminal.commands("getnotices").size() == asked + 1 && tab->noticeArray.size() == notices
                && tab->actposterArray.size() == posters;
        }));
        ui().runPending();
        return tab;
    }
    // The page scrolled to its end, where the notices are.
    void scrollToNotices(HuoDongHomeVC& tab)
    {
        auto& page = *tab.scrollView;
        // A page shorter than its view would give a negative offset, so the offset stops at 0.
        page.setContentOffset({0, std::max(0.0, page.contentSize().height - page.bounds().height())});
        ui().layout();
    }
    // The count the offers button shows, or "" when its red point is hidden or it has none.
    static std::string offersShown(HuoDongHomeVC& tab)
    {
        // The point is missing altogether in review mode, so it is tested before it is asked
        // whether it is hidden, and the label is read last.
        if (!tab.offersPoint || tab.offersPoint->isHidden())
            return "";
        return tab.offersLabel->text();
    }
};

} // namespace

TEST_F(ActivityTabTest, LoadsTheDrawPostersAndNoticesAndReloadsOnTheRefreshNotification)
{
    auto tab = showTab();
    // The draw of page "101" is on today's menu: the box shows.
    ASSERT_TRUE(MainLoopWait::until([&] { return !tab->dailyDraw()->isAsking(); }));
    // SetUp's menu text "101,1,2" lists the page code "101", and that is what makes the box show.
    EXPECT_FALSE(tab->dailyDraw()->BaoXiang->isHidden());
    EXPECT_EQ(tab->dailyDraw()->pageCode(), "101");

    const auto notices = terminal.commands("getnotices");
    // Must hold before the first entry is read below.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].envelopeOk());
    EXPECT_EQ(notices[0].fields.at("type"), "1");
    EXPECT_EQ(notices[0].fields.at("page"), "0");
    EXPECT_EQ(notices[0].fields.at("page_size"), "3");
    EXPECT_EQ(terminal.commands("getactposters").size(), 1u);
    scrollToNotices(*tab);
    for (const char* title : {"公告1", "公告2", "公告3"})
        EXPECT_TRUE(ui().showing(title));
    // Posters without a picture show the bundle's placeholder; the rebuilt carousel is 320 wide.
    ASSERT_TRUE(tab->scroller);
    EXPECT_EQ(tab->scroller->frame().width(), 320);
    // Two posters give four entries: the carousel's array is two longer than the list of posters.
    const std::vector<std::string> placeholders(4, "default_image.png");
    EXPECT_EQ(tab->scroller->imageArray(), placeholders);

    // The new reply goes in before the notification is posted, because the post is what makes the
    // tab ask again.
    terminal.on("getnotices", noticesReply(1));
    platform::NotificationCenter::defaultCenter().post(HuoDongHomeVC::kRefreshNotification);
    ASSERT_TRUE(MainLoopWait::until([&] { return tab->noticeArray.size() == 1; }));
    EXPECT_EQ(terminal.commands("getnotices").size(), 2u);
    // The posters are asked for by a request of their own, which may arrive after the notices, so
    // its count is waited for separately.
    EXPECT_TRUE(MainLoopWait::until([&] { return terminal.commands("getactposters").size() == 2; }));
    ui().runPending();
    scrollToNotices(*tab);
    EXPECT_TRUE(ui().showing("公告1"));
    // The old third notice is gone, so a reload replaces the list and does not add to it.
    EXPECT_TRUE(ui().notShowing("公告3"));
}

TEST_F(ActivityTabTest, TheTableAndThePageFitZeroToThreeNotices)
{
    struct Case {
        int notices;
        double tableHeight;
    };
    // A row is 78 high, so two notices take 156 and three take 234. With none the table keeps the
    // height of one row, though it has no row to show.
    for (const Case& c : {Case{0, 78}, Case{1, 78}, Case{2, 156}, Case{3, 234}}) {
        SCOPED_TRACE(c.notices);
        terminal.on("getnotices", noticesReply(c.notices));
        // The expected count goes to showTab, whose wait would otherwise look for three notices
        // and fail.
        auto tab = showTab(static_cast<size_t>(c.notices));
        EXPECT_EQ(tab->tableView->frame().height(), c.tableHeight);
        // The page ends where the table does: its height is the table's top plus the table's
        // height, so three notices give kTableTop + 234. The scrolled size has to follow, or the
        // last rows could not be reached.
        EXPECT_EQ(tab->contentView->frame().height(), HuoDongHomeVC::kTableTop + c.tableHeight);
        EXPECT_EQ(tab->scrollView->contentSize().height, HuoDongHomeVC::kTableTop + c.tableHeight);
        EXPECT_EQ(tab->tableView->numberOfRowsInSection(0), c.notices);
    }
}

TEST_F(ActivityTabTest, ShrinksBackWhenFewerNoticesCome)
{
    auto tab = showTab(3);
    // The tab starts with three notices, so an empty array afterwards can only come from this
    // second reply.
    terminal.on("getnotices", noticesReply(0, "2"));
    tab->loadNetWork();
    ASSERT_TRUE(MainLoopWait::until([&] { return tab->noticeArray.empty(); }));
    ui().runPending();
    // A refused reply empties the table; the page keeps one row's room.
    EXPECT_EQ(tab->tableView->frame().height(), 78);
    EXPECT_TRUE(ui().notShowing("公告1"));
}

TEST_F(ActivityTabTest, ARefusedPosterReplyKeepsTheCarousel)
{
    terminal.on("getactposters", postersReply({"", "", ""}));
    auto tab = showTab(3, 3);
    // Kept to compare the object itself later: a rebuilt carousel would be another object even if
    // its pictures were the same.
    auto shown = tab->scroller;
    terminal.on("getactposters", Json{{"result", "0"}, {"desc", "失败"}});
    tab->loadNetWork();
    // A refused reply changes nothing in the tab that could be waited for, so the test waits for
    // the requests to be counted at the server and then runs what is queued.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getactposters").size() == 2; }));
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnotices").size() == 2; }));
    ui().runPending();
    EXPECT_EQ(tab->scroller, shown);
    EXPECT_EQ(tab->actposterArray.size(), 3u);
}

TEST_F(ActivityTabTest, APosterTapOpensItsDetailButThePlaceholderOpensNothing)
{
    // Posters that never come: the first carousel's placeholder has no poster behind it.
    terminal.on("getactposters",
        [](const testsupport::ServiceCommand&) { return testsupport::LoopbackReply::silence(); });
    // showTab is not used here, since it waits for the posters and these never come.
    auto tab = std::make_shared<HuoDongHomeVC>();
    UiDriver ui = show(tab);
    ASSERT_TRUE(tab->scroller);
    // The single placeholder fills three entries, again two more than there are pictures.
    EXPECT_EQ(tab->scroller->imageArray().size(), 3u);
    ASSERT_TRUE(ui.tap(*tab->scroller));
    ui.finishAnimations();
    // One screen on the stack is the tab itself, so the tap pushed nothing.
    EXPECT_EQ(ui.navigationStack().size(), 1u);

    // Puts one poster in by hand, through the same parsing a reply takes, and rebuilds the page,
    // as the server stays silent. It is poster 1, so its title is "海报1" and its start and end,
    // 2026-07-01 and 2026-07-02, are joined by "至" in the detail.
    tab->actposterArray = {HaiBaoCommentInfo_sq::fromDict(postersReply({""})["msglist"][0])};
    tab->reloadHomePage();
    ASSERT_TRUE(ui.tap(*tab->scroller));
    ui.finishAnimations();
    auto detail = ui.topScreenAs<HuoDongDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->titleStr, "海报1");
    EXPECT_EQ(detail->time, "2026-07-01至2026-07-02");
    EXPECT_EQ(detail->content, "<b>详情1</b>");
}

TEST_F(ActivityTabTest, EntryButtonsOpenTheirScreensByClassName)
{
    // No lucky-draw box over the buttons today.
    userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "102"}});
    auto tab = showTab();
    // Makes the name "QiangPiaoVC" open the notices list, so the check after the tap on "抢票"
    // proves that the screen was looked up by name. It must be registered before that tap.
    ScreenRegistry::shared().add<MoreHuodongVC>("QiangPiaoVC");
    // The names are in the order of the buttons: the first belongs to "抢票", the last to "我".
    EXPECT_EQ(tab->buttonArray,
        (std::vector<std::string>{
            "QiangPiaoVC", "HuDongVC", "UpLoadVC", "TouPiaoVC", "JingCaiShunJian", "MineVC"}));

    ASSERT_TRUE(ui().tap("我"));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<MineVC>());
    // Back to the tab without an animation, so the next tap finds the entry buttons on top again.
    navigation->popViewController(false);

    ASSERT_TRUE(ui().tap("抢票"));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<MoreHuodongVC>());
    navigation->popViewController(false);

    // The rooms come from the registry too.
    ASSERT_TRUE(ui().tap("互动"));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<HuDongVC>());
}

TEST_F(ActivityTabTest, NoticeRowsMoreAndTheEntrancePictureOpenTheirPages)
{
    auto tab = showTab();
    scrollToNotices(*tab);
    ASSERT_TRUE(ui().tap("公告2"));
    ui().finishAnimations();
    auto detail = ui().topScreenAs<GonggaoDetailVC>();
    ASSERT_TRUE(detail);
    // The id comes from the row tapped, so a mix-up of rows would show as "1" or "3".
    EXPECT_EQ(detail->noticeId, "2");
    navigation->popViewController(false);
    // The row was deselected.
    EXPECT_FALSE(tab->tableView->indexPathForSelectedRow());

    ASSERT_TRUE(ui().tap("更多"));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<MoreHuodongVC>());
    navigation->popViewController(false);

    ASSERT_TRUE(tab->entranceImageView);
    // The page was left scrolled to the notices; the entrance picture is tapped with the page back
    // at its top.
    tab->scrollView->setContentOffset({0, 0});
    ASSERT_TRUE(ui().tap(*tab->entranceImageView));
    ui().finishAnimations();
    EXPECT_TRUE(ui().topScreenAs<rewardHuoDongVC>());
}

TEST_F(ActivityTabTest, TheOffersButtonCountsTheNewsServersOffers)
{
    struct Case {
        const char* name;
        testsupport::LoopbackReply reply;
        std::string shown;
    };
    // A count is expected from a successful reply with a proper list alone. The last case sends
    // the same two offers with status 500 and must show nothing.
    const Case cases[] = {
        {"two offers", testsupport::LoopbackReply::json(offersReply(2)), "2"},
        {"no list", testsupport::LoopbackReply::json(Json{{"other", 1}}), ""},
        {"a list that is not one", testsupport::LoopbackReply::json(Json{{"msglist", "3"}}), ""},
        {"no JSON", testsupport::LoopbackReply::text("<html>", "text/html"), ""},
        {"server error", testsupport::LoopbackReply::json(offersReply(2), 500), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is copied into the handler, because the news server is a fixture member and
        // outlives the local array of cases.
        news.route("POST", "/cms/client/gettopicinfolist/",
            [reply = c.reply](const testsupport::RecordedRequest&) { return reply; });
        // No case yields 7, so any change from it shows that the reply was dealt with. Starting
        // from 0 would not tell a failed reply from one still on its way.
        Global::shareInstance().tongzhicount = 7;
        auto tab = showTab();
        ASSERT_TRUE(MainLoopWait::until([&] { return Global::shareInstance().tongzhicount != 7; }));
        ui().runPending();
        EXPECT_EQ(offersShown(*tab), c.shown);
    }
    const auto request = news.lastRequest();
    EXPECT_EQ(request.method, "POST");
    // The parameters travel in the address although the request is a POST, and the body stays
    // empty. The request is the last case's.
    EXPECT_EQ(request.rawQuery, "topic_id=1114240&pages=1&page_size=25&site_id=1002901");
    EXPECT_TRUE(request.body.empty());
}

TEST_F(ActivityTabTest, TheOffersCountShowsWithoutNotices)
{
    terminal.on("getnotices", noticesReply(0));
    offers = 4;
    auto tab = showTab(0);
    // showTab waits for notices and posters but not for the offers, which come from another
    // server.
    ASSERT_TRUE(MainLoopWait::until([&] { return Global::shareInstance().tongzhicount == 4; }));
    ui().runPending();
    EXPECT_EQ(offersShown(*tab), "4");
}

TEST_F(ActivityTabTest, TheReadOffersCountIsKeptPerUserAcrossARelaunch)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(OffersBadgeCount::kFirstStartKey, true);
    // As many offers as the request's page_size asks for. Their ids run from 9000 to 9024, so the
    // offer opened below is among them.
    offers = 25;
    {
        auto tab = showTab();
        ASSERT_TRUE(MainLoopWait::until([&] { return Global::shareInstance().tongzhicount == 25; }));
        ui().runPending();
        EXPECT_EQ(offersShown(*tab), "25");
    }
    // The user opens one offer in the offers list, then the program starts anew.
    OffersBadgeCount::offerOpened("9001");
    // Clearing the counts in memory and reloading the defaults plays the restart: what was read
    // can then come from storage alone.
    Global::shareInstance().tongzhicount = 0;
    Global::shareInstance().tongzhicount2 = 0;
    defaults.reload();
    {
        auto tab = showTab();
        ASSERT_TRUE(MainLoopWait::until([&] { return Global::shareInstance().tongzhicount == 25; }));
        ui().runPending();
        // The shared count stays at the server's 25, which is what the wait looks for; the opened
        // offer is taken off for the button, 25 − 1 = 24.
        EXPECT_EQ(offersShown(*tab), "24");
    }
    // Another user on the same phone has read none of them.
    defaults.setString("KEY_NOW_TEL", "13900000022");
    // Without this the wait below would be met at once by the previous tab's 25.
    Global::shareInstance().tongzhicount = 0;
    auto tab = showTab();
    ASSERT_TRUE(MainLoopWait::until([&] { return Global::shareInstance().tongzhicount == 25; }));
    ui().runPending();
    // Only KEY_NOW_TEL has changed and user_id is still "3001", so the telephone number is what
    // keeps one user's read offers apart from another's.
    EXPECT_EQ(offersShown(*tab), "25");
}

TEST_F(ActivityTabTest, ReviewModeHasNoEntranceNoOffersAndNoPosterDetail)
{
    // This stored login name is what turns review mode on, so it is set before the tab is built.
    platform::UserDefaults::standard().setString("KEY_loginName_NOW", "13905718426");
    terminal.on("getactposters", postersReply({""}));
    auto tab = showTab(3, 1);
    EXPECT_FALSE(tab->entranceImageView);
    EXPECT_FALSE(tab->offersPoint);
    EXPECT_FALSE(tab->navigationItem().rightBarButtonItem());
    // The buttons' places are measured from the carousel's lower edge: the first block starts 30
    // below it and the fourth 120 below it.
    EXPECT_EQ(tab->m_con1->frame().y(), HuoDongHomeVC::kCarouselHeight + 30);
    EXPECT_EQ(tab->m_con4->frame().y(), HuoDongHomeVC::kCarouselHeight + 120);
    // Unlike the placeholder's case, a real poster lies behind this picture, so it is review mode
    // that keeps the detail shut.
    ASSERT_TRUE(ui().tap(*tab->scroller));
    ui().finishAnimations();
    EXPECT_EQ(ui().navigationStack().size(), 1u);
}

// Every reply of the tab (draw, posters, notices, offers) in every hostile shape:
// the tab settles, lays its page out, scrolls to its notices, and still answers:
// its notices' "更多" opens the list of activities.
TEST_F(ActivityTabTest, EveryHostileReplyLeavesTheTabUsable)
{
    // Each reply is listed with its well-formed body. A request added to the tab has to be added
    // here too, or its replies are left out of the sweep.
    testsupport::HostileReplySweep sweep;
    sweep.command(userCenter, "isMojinEnd", Json{{"ret", 1}})
        .command(userCenter, "getMojinMenu", Json{{"ret", 1}, {"msg", "101,1,2"}})
        .command(terminal, "getactposters", postersReply({"", ""}))
        .command(terminal, "getnotices", noticesReply(2))
        .route(news, "POST", "/cms/client/gettopicinfolist/", offersReply(2));
    sweep.run([&](const std::string&) {
        auto tab = std::make_shared<HuoDongHomeVC>();
        show(tab);
        // A failed ASSERT leaves this lambda and not the whole test.
        ASSERT_TRUE(testsupport::settleRequests());
        ui().layout();
        scrollToNotices(*tab);
        // A bad reply may raise alerts, and an open one would be in the way of the tap on "更多", so
        // they are answered until none is left.
        while (ui().topAlert())
            ui().answerAlert(0);
        ui().advance(5);
        ASSERT_TRUE(ui().tap("更多"));
        ui().finishAnimations();
        EXPECT_TRUE(ui().topScreenAs<MoreHuodongVC>());
        // Takes the opened list off again, so that the next round does not start on top of it.
        navigation->popViewController(false);
    });
}
