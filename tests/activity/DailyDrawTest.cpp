// The daily lucky draw on a host screen, against the fake user centre on the
// driven clock: the day test, the menu split, separate day keys, menu-test
// hosts (also in the set-ups of the screens that are such hosts), the draw with
// its prize picture, the failures, review accounts, and the cover through the
// rules page and confirm.
#include "classspace/AlbumsClassViewController.h"
#include "core/LoginerUtil.h"
#include "core/MyHttpRequest.h"
#include "familyschool/FamilySchoolViewController.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"
#include "resources/NewNetDiskListViewController.h"
#include "screenkit/HuoDongBaseVC.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/draw/BaoXiangView.h"
#include "widgets/draw/Introduction_MoJinVC.h"
#include "widgets/draw/MoJinInfoView.h"

#include <functional>
#include <future>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

class DrawHostVC : public HuoDongBaseVC {
public:
    explicit DrawHostVC(std::shared_ptr<DailyDrawHook> draw) : hook(std::move(draw)) { }
    void viewDidLoad() override
    {
        HuoDongBaseVC::viewDidLoad();
        hook->setUp(*this);
        // A control of the host's own, clear of the box: whether the host still answers a tap.
        probe = std::make_shared<platform::Button>(platform::Rect(200, 120, 100, 44));
        probe->addAction(platform::ControlEvent::TouchUpInside, [this](platform::Control&) { ++probeTaps; });
        view()->addSubview(probe);
    }
    void viewWillAppear(bool animated) override
    {
        HuoDongBaseVC::viewWillAppear(animated);
        hook->viewWillAppear();
    }
    std::shared_ptr<DailyDrawHook> hook;
    std::shared_ptr<platform::Button> probe;
    int probeTaps = 0;
};

// 2026-12-29 10:00 in Shanghai: a day whose week-based year is already 2027.
constexpr double kMorning = 1798509600;

class DailyDrawTest : public ScreenTest {
protected:
    void SetUp() override
    {
        platform::DateFormat::setTimeZone("Asia/Shanghai");
        platform::WallClock::set(kMorning);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_NOW_TEL", "13900000011");
        defaults.setString("user_id", "3001");
        defaults.setInteger("userType", 3);
        defaults.setString("KEY_ISINTERNET", "1");
        LoginerUtil::setSecret("accessToken_net", "net-token");
        userCenter.expectToken("net-token");
        userCenter.on("isMojinEnd", Json{{"ret", 1}});
        menu("101,13,14");
        userCenter.on("mojinChoujiang", Json{{"ret", 1}, {"msg", "5元星桥礼券"}});
        userCenter.on("mojinChoujiang2", Json{{"ret", 1}, {"msg", "2元星桥礼券"}, {"todayTimes", 2}});
    }
    void TearDown() override
    {
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
        LoginerUtil::setSecret("accessToken_net", std::nullopt);
    }

    void menu(const std::string& text) { userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", text}}); }

    // Shows a host and waits until its status and menu requests are answered.
    std::shared_ptr<DrawHostVC> open(std::shared_ptr<DailyDrawHook> hook)
    {
        auto host = std::make_shared<DrawHostVC>(std::move(hook));
        show(host);
        EXPECT_TRUE(MainLoopWait::until([&] { return !host->hook->isAsking(); }));
        return host;
    }

    bool boxShown(const DrawHostVC& host) const { return !host.hook->BaoXiang->isHidden(); }

    // Taps the box and waits for the draw and its follow-up.
    void draw(DrawHostVC& host)
    {
        ASSERT_TRUE(ui().tap(*host.hook->BaoXiang));
        EXPECT_TRUE(MainLoopWait::until([&] { return !host.hook->isDrawing(); }));
    }

    static std::string imageOf(const platform::ImageView& view)
    {
        return view.image() ? view.image()->name() : "";
    }

    bool coverShown(const DrawHostVC& host) const
    {
        const auto& cover = host.hook->fenderView;
        return cover && cover->superview() == window.get() && !cover->isHidden();
    }

    size_t sent(const std::string& command) const { return userCenter.commands(command).size(); }
};

} // namespace

TEST_F(DailyDrawTest, TheBoxShowsWhenThePageIsAmongTheMenusFirstThreeParts)
{
    const struct {
        const char* menu;
        bool shown;
    } cases[] = {
        {"101,13,14", true},
        {"12,14,101", true},
        {"13,14", false},
        {"1,2,3,101", false},
        {"12, 101,14", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        userCenter.clear();
        menu(c.menu);
        auto host = open(std::make_shared<DailyDrawHook>("101"));
        EXPECT_EQ(boxShown(*host), c.shown);
        EXPECT_EQ(sent("getMojinMenu"), 1u);
        const auto status = userCenter.commands("isMojinEnd").at(0);
        EXPECT_TRUE(status.envelopeOk()) << status.describeProblems();
        EXPECT_EQ(status.field("token"), "net-token");
        EXPECT_EQ(status.fields,
            (platform::FormFields{{"commandtype", "isMojinEnd"}, {"dn", "13900000011"}, {"userId", "3001"},
                {"flag", "0"}, {"userType", "3"}, {"origin", status.field("origin")},
                {"extend", status.extend}, {"token", "net-token"}}));
    }
    // The box lies over the lower part of the host, 100 points wide, hidden until shown.
    auto host = open(std::make_shared<DailyDrawHook>("101"));
    EXPECT_EQ(host->hook->BaoXiang->frame(), platform::Rect(200, 368, 100, 100));
    EXPECT_EQ(imageOf(*host->hook->BaoXiang), BaoXiangView::kImageName);
    EXPECT_EQ(host->hook->BaoXiang->superview(), host->view().get());
}

TEST_F(DailyDrawTest, AnEndedActivityOrAFailedMenuShowsNothing)
{
    userCenter.on("isMojinEnd", Json{{"ret", 0}});
    auto ended = open(std::make_shared<DailyDrawHook>("101"));
    EXPECT_FALSE(boxShown(*ended));
    EXPECT_EQ(sent("getMojinMenu"), 0u);

    userCenter.on("isMojinEnd", Json{{"ret", 1}});
    userCenter.on("getMojinMenu", [](const auto&) { return LoopbackReply::text("busy", "text/plain", 500); });
    auto failed = open(std::make_shared<DailyDrawHook>("101"));
    EXPECT_FALSE(boxShown(*failed));
    EXPECT_TRUE(ui().alerts().empty());
}

TEST_F(DailyDrawTest, ATapStoresTheDayFirstAndASecondOpenThatDaySendsNothing)
{
    auto host = open(std::make_shared<DailyDrawHook>("101"));
    ASSERT_TRUE(boxShown(*host));
    // The draw fails: the day is used up all the same and nothing is shown.
    userCenter.on(
        "mojinChoujiang", [](const auto&) { return LoopbackReply::text("busy", "text/plain", 500); });
    draw(*host);
    EXPECT_FALSE(boxShown(*host));
    EXPECT_EQ(
        platform::UserDefaults::standard().stringForKey("13900000011_key_currentDate_101"), "2026/12/29");
    EXPECT_EQ(DailyDrawHook::dayString(), "2026/12/29");
    EXPECT_FALSE(host->hook->fenderView);
    const auto drawCommand = userCenter.commands("mojinChoujiang").at(0);
    EXPECT_TRUE(drawCommand.envelopeOk()) << drawCommand.describeProblems();

    userCenter.clear();
    auto again = open(std::make_shared<DailyDrawHook>("101"));
    EXPECT_FALSE(again->hook->isAsking());
    EXPECT_EQ(userCenter.commandCount(), 0u);
    EXPECT_FALSE(boxShown(*again));
    EXPECT_TRUE(again->hook->BaoXiang);

    // The next day re-arms the page.
    platform::WallClock::advance(86400);
    auto tomorrow = open(std::make_shared<DailyDrawHook>("101"));
    EXPECT_TRUE(boxShown(*tomorrow));
}

TEST_F(DailyDrawTest, ThePrizePictureFollowsTheSecondReplyAndTheCoverLastsUntilConfirm)
{
    auto host = open(std::make_shared<DailyDrawHook>("101"));
    draw(*host);
    auto& overlay = *host->hook->Mojin;
    ASSERT_TRUE(coverShown(*host));
    EXPECT_EQ(overlay.superview(), host->hook->fenderView.get());
    EXPECT_EQ(overlay.frame(), platform::Rect(60, 159, 200, 250));
    EXPECT_EQ(overlay.label->text(), "5元星桥礼券");
    EXPECT_EQ(imageOf(*overlay.detailImageView), "2yuan.png");
    EXPECT_EQ(imageOf(*overlay.BGImageView), DailyDrawHook::kPrizeBackground);
    EXPECT_EQ(imageOf(*overlay.headImageView), DailyDrawHook::kLaughing);
    EXPECT_EQ(overlay.todayTimesLabel->text(), "2");
    EXPECT_FALSE(overlay.leftTimesIV->isHidden());
    EXPECT_EQ(sent("mojinChoujiang2"), 1u);

    // The rules page hides the cover; coming back shows it again.
    ASSERT_TRUE(ui().tap(*overlay.explanationBtn));
    EXPECT_TRUE(host->hook->fenderView->isHidden());
    auto rules = ui().topScreenAs<Introduction_MoJinVC>();
    ASSERT_TRUE(rules);
    EXPECT_EQ(ui().navigationTitle(), "活动说明");
    EXPECT_EQ(rules->webView->request().method, "POST");
    EXPECT_EQ(rules->webView->request().url, Introduction_MoJinVC::rulesURL());
    EXPECT_TRUE(rules->webView->request().body.empty());
    EXPECT_NE(
        Introduction_MoJinVC::rulesURL().find("/educloud_yl/activities/activesContent/activesContent.html"),
        std::string::npos);
    rules->onBack();
    ui().finishAnimations();
    EXPECT_EQ(ui().topScreen(), host);
    EXPECT_TRUE(coverShown(*host));

    ASSERT_TRUE(ui().tap(*overlay.confirmBtn));
    EXPECT_FALSE(coverShown(*host));
    EXPECT_EQ(host->hook->fenderView->superview(), nullptr);
}

TEST_F(DailyDrawTest, WithDrawsLeftTheBoxComesBackAndTheResultDimsThePage)
{
    auto host = open(std::make_shared<DailyDrawHook>("101"));
    draw(*host);
    ASSERT_TRUE(coverShown(*host));
    EXPECT_LT(host->hook->fenderView->backgroundColor().alpha(), 1.0);
    EXPECT_GT(host->hook->fenderView->backgroundColor().alpha(), 0.0) << "the page dims behind the result";
    EXPECT_FALSE(boxShown(*host)) << "the box waits while the result shows";
    ASSERT_TRUE(ui().tap(*host->hook->Mojin->confirmBtn));
    EXPECT_TRUE(boxShown(*host)) << "two draws are left";
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("13900000011_key_currentDate_101"));

    // The last draw of the day: the box stays away.
    userCenter.on("mojinChoujiang2", Json{{"ret", 1}, {"msg", "2元星桥礼券"}, {"todayTimes", 0}});
    draw(*host);
    ASSERT_TRUE(ui().tap(*host->hook->Mojin->confirmBtn));
    EXPECT_FALSE(boxShown(*host));
    EXPECT_EQ(
        platform::UserDefaults::standard().stringForKey("13900000011_key_currentDate_101"), "2026/12/29");
}

TEST_F(DailyDrawTest, OtherPrizesNoPrizeAndNoDrawsLeft)
{
    const struct {
        Json second;
        const char* picture;
    } prizes[] = {
        {{{"ret", 1}, {"msg", "5元星桥礼券"}, {"todayTimes", 1}}, "5yuan.png"},
        {{{"ret", 1}, {"msg", "流量10M"}, {"todayTimes", 0}}, "10yuan.png"},
    };
    for (const auto& prize : prizes) {
        platform::UserDefaults::standard().removeObjectForKey("13900000011_key_currentDate_101");
        userCenter.on("mojinChoujiang2", prize.second);
        auto host = open(std::make_shared<DailyDrawHook>("101"));
        draw(*host);
        EXPECT_EQ(imageOf(*host->hook->Mojin->detailImageView), prize.picture);
        EXPECT_EQ(host->hook->Mojin->label->text(), "5元星桥礼券");
        ui().tap(*host->hook->Mojin->confirmBtn);
    }

    const struct {
        const char* text;
        bool strip;
    } misses[] = {{"谢谢参与", true}, {"非云岭通信用户不能中奖", false}};
    for (const auto& miss : misses) {
        SCOPED_TRACE(miss.text);
        platform::UserDefaults::standard().removeObjectForKey("13900000011_key_currentDate_101");
        userCenter.on("mojinChoujiang", Json{{"ret", 0}, {"msg", miss.text}});
        userCenter.on("mojinChoujiang2", Json{{"ret", 1}, {"todayTimes", 1}});
        auto host = open(std::make_shared<DailyDrawHook>("101"));
        draw(*host);
        auto& overlay = *host->hook->Mojin;
        ASSERT_TRUE(coverShown(*host));
        EXPECT_EQ(imageOf(*overlay.BGImageView), DailyDrawHook::kNoPrizeBackground);
        EXPECT_TRUE(overlay.headImageView->isHidden());
        EXPECT_EQ(imageOf(*overlay.detailImageView), DailyDrawHook::kCry);
        EXPECT_EQ(overlay.label->text(), miss.text);
        EXPECT_EQ(!overlay.leftTimesIV->isHidden(), miss.strip);
        EXPECT_EQ(!overlay.todayTimesLabel->isHidden(), miss.strip);
        ui().tap(*overlay.confirmBtn);
    }

    platform::UserDefaults::standard().removeObjectForKey("13900000011_key_currentDate_101");
    userCenter.on("mojinChoujiang", Json{{"ret", 2}, {"msg", "今天的抽奖次数已用完"}});
    userCenter.clear();
    auto host = open(std::make_shared<DailyDrawHook>("101"));
    draw(*host);
    ASSERT_EQ(ui().alerts().size(), 1u);
    EXPECT_EQ(ui().topAlert()->message(), DailyDrawHook::kNoDrawsLeft);
    EXPECT_EQ(ui().topAlert()->title(), "");
    EXPECT_FALSE(host->hook->fenderView);
    EXPECT_FALSE(boxShown(*host));
    EXPECT_EQ(sent("mojinChoujiang2"), 0u);
    EXPECT_EQ(
        platform::UserDefaults::standard().stringForKey("13900000011_key_currentDate_101"), "2026/12/29");
}

TEST_F(DailyDrawTest, ADrawnPrizeIsShownWhenTheDrawsLeftCannotBeHad)
{
    for (const auto& second :
        {std::function<LoopbackReply(const testsupport::ServiceCommand&)>(
             [](const auto&) { return LoopbackReply::text("busy", "text/plain", 500); }),
            std::function<LoopbackReply(const testsupport::ServiceCommand&)>([](const auto&) {
                return LoopbackReply::json({{"ret", 0}, {"msg", "失败"}});
            })}) {
        platform::UserDefaults::standard().removeObjectForKey("13900000011_key_currentDate_101");
        userCenter.on("mojinChoujiang2", second);
        auto host = open(std::make_shared<DailyDrawHook>("101"));
        draw(*host);
        auto& overlay = *host->hook->Mojin;
        ASSERT_TRUE(coverShown(*host));
        EXPECT_EQ(overlay.label->text(), "5元星桥礼券");
        EXPECT_EQ(imageOf(*overlay.detailImageView), "5yuan.png");
        EXPECT_TRUE(overlay.leftTimesIV->isHidden());
        ui().tap(*overlay.confirmBtn);
    }
}

TEST_F(DailyDrawTest, TheTwoLikesScreensKeepSeparateDaysUnderOneMenuCode)
{
    menu("5,13,14");
    // The day's last draw uses the day up.
    userCenter.on("mojinChoujiang2", Json{{"ret", 1}, {"msg", "2元星桥礼券"}, {"todayTimes", 0}});
    auto parents = open(std::make_shared<DailyDrawHook>("5", "5A", DailyDrawHook::DayTest::AtLoad));
    ASSERT_TRUE(boxShown(*parents));
    draw(*parents);
    ui().tap(*parents->hook->Mojin->confirmBtn);
    EXPECT_EQ(
        platform::UserDefaults::standard().stringForKey("13900000011_key_currentDate_5A"), "2026/12/29");

    userCenter.clear();
    auto teacher = open(std::make_shared<DailyDrawHook>("5", "5B", DailyDrawHook::DayTest::AtLoad));
    EXPECT_TRUE(boxShown(*teacher));
    EXPECT_EQ(sent("isMojinEnd"), 1u);
}

TEST_F(DailyDrawTest, AMenuTestHostAsksEveryTimeAndTakesTheCodeOfItsMode)
{
    menu("15,16,17");
    userCenter.on("mojinChoujiang2", Json{{"ret", 1}, {"msg", "2元星桥礼券"}, {"todayTimes", 0}});
    auto albums = open(std::make_shared<DailyDrawHook>("16", "16", DailyDrawHook::DayTest::AtMenu));
    ASSERT_TRUE(boxShown(*albums));
    draw(*albums);
    ui().tap(*albums->hook->Mojin->confirmBtn);

    userCenter.clear();
    auto again = open(std::make_shared<DailyDrawHook>("16", "16", DailyDrawHook::DayTest::AtMenu));
    EXPECT_EQ(sent("isMojinEnd"), 1u);
    EXPECT_EQ(sent("getMojinMenu"), 1u);
    EXPECT_FALSE(boxShown(*again));

    // The personal mode keeps its own day; a mode outside the table shows nothing.
    auto personal = std::make_shared<DailyDrawHook>("16", "16", DailyDrawHook::DayTest::AtMenu);
    personal->setCodes("15", "15");
    EXPECT_TRUE(boxShown(*open(personal)));
    auto none = std::make_shared<DailyDrawHook>("", "", DailyDrawHook::DayTest::AtMenu);
    EXPECT_FALSE(boxShown(*open(none)));
}

TEST_F(DailyDrawTest, ReviewAccountsSeeNothingOfTheDraw)
{
    platform::UserDefaults::standard().setString("KEY_loginName_NOW", "13905718426");
    ASSERT_TRUE(LoginerUtil::isHideForAppstores());
    auto host = std::make_shared<DrawHostVC>(std::make_shared<DailyDrawHook>("101"));
    show(host);
    ASSERT_TRUE(MainLoopWait::until([&] { return sent("isMojinEnd") == 1; }));
    // A later user-centre reply that is always delivered: the status reply was read before it.
    userCenter.on("getFreefunInfo", Json{{"ret", 1}});
    MainLoopWait later;
    MyHttpRequest::sharedClient().GetLiuliang(
        "13900000011", [signal = later.signal()](const auto&, const auto&) { signal(); }, nullptr);
    ASSERT_TRUE(later.wait());
    EXPECT_FALSE(boxShown(*host));
    EXPECT_EQ(sent("getMojinMenu"), 0u);
}

// Every reply of the draw in every hostile shape: the host settles, a drawn
// box, its overlay and any alert can be answered, and then nothing is left over
// the host: it answers a tap.
TEST_F(DailyDrawTest, EveryHostileReplyLeavesTheHostUsable)
{
    testsupport::HostileReplySweep sweep;
    sweep.command(userCenter, "isMojinEnd", Json{{"ret", 1}})
        .command(userCenter, "getMojinMenu", Json{{"ret", 1}, {"msg", "101,13,14"}})
        .command(userCenter, "mojinChoujiang", Json{{"ret", 1}, {"msg", "5元星桥礼券"}})
        .command(userCenter, "mojinChoujiang2", Json{{"ret", 1}, {"msg", "2元星桥礼券"}, {"todayTimes", 2}});
    sweep.run([&](const std::string&) {
        platform::UserDefaults::standard().removeObjectForKey("13900000011_key_currentDate_101");
        auto host = open(std::make_shared<DailyDrawHook>("101"));
        if (boxShown(*host))
            draw(*host);
        if (host->hook->Mojin && coverShown(*host))
            ui().tap(*host->hook->Mojin->confirmBtn);
        while (ui().topAlert())
            ui().answerAlert(0);
        ui().advance(2);
        EXPECT_FALSE(coverShown(*host));
        ASSERT_TRUE(ui().tap(*host->probe));
        EXPECT_EQ(host->probeTaps, 1);
    });
}

// The hosts that make the day test when the menu answers, in their own
// set-ups: a day already drawn does not keep them from asking, and the day
// compared is the one of the menu's answer, except on the net disk, which
// keeps the day its view loaded on.
TEST_F(DailyDrawTest, TheMenuTestHostsAskEveryTimeAndTakeTheirDayAsDesigned)
{
    const struct {
        const char* name;
        const char* code;
        bool dayOfLoad;
        std::function<platform::ViewController::Ptr()> make;
    } hosts[] = {
        {"notices box", "1", false,
            [] {
                auto box = std::make_shared<FamilySchoolViewController>();
                box->ID = "1";
                return box;
            }},
        {"class albums", "16", false, [] { return std::make_shared<AlbumsClassViewController>(); }},
        {"personal albums", "15", false,
            [] {
                auto albums = std::make_shared<AlbumsClassViewController>();
                albums->setType(1);
                return albums;
            }},
        {"personal net disk", "17", true, [] { return std::make_shared<NewNetDiskListViewController>(); }},
        {"class net disk", "18", true,
            [] {
                auto disk = std::make_shared<NewNetDiskListViewController>();
                disk->setDiskType(1);
                return disk;
            }},
    };
    // The albums' and net disks' own lists come from here.
    testsupport::FakeCommunityServer community;
    auto& defaults = platform::UserDefaults::standard();
    const std::string today = "2026/12/29";
    const std::string tomorrow = "2026/12/30";
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.name);
        const std::string dayKey = "13900000011_key_currentDate_" + std::string(host.code);
        menu(std::string(host.code) + ",98,99");

        // The box was opened today: the host asks all the same, and shows no box.
        platform::WallClock::set(kMorning);
        defaults.setString(dayKey, today);
        userCenter.clear();
        show(host.make());
        ASSERT_TRUE(MainLoopWait::until([&] { return sent("getMojinMenu") == 1; }));
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        EXPECT_EQ(sent("isMojinEnd"), 1u);
        EXPECT_FALSE(ui().findById("BaoXiang"));

        // The view loads on the day before the one drawn, and the menu answers
        // after midnight.
        defaults.setString(dayKey, tomorrow);
        userCenter.clear();
        std::promise<void> midnight;
        std::shared_future<void> passed = midnight.get_future().share();
        userCenter.on("getMojinMenu", [passed, code = std::string(host.code)](const auto&) {
            passed.wait();
            return LoopbackReply::json({{"ret", 1}, {"msg", code + ",98,99"}});
        });
        show(host.make());
        const bool asked = MainLoopWait::until([&] { return sent("getMojinMenu") == 1; });
        platform::WallClock::set(kMorning + 86400);
        midnight.set_value();
        ASSERT_TRUE(asked);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        EXPECT_EQ(static_cast<bool>(ui().findById("BaoXiang")), host.dayOfLoad);
    }
}
