// The learning-resources tab: its entries, the partner rows' first-click keys
// and marks, the account check that routes to a partner page or the binding
// screen, the partner pages' sign-on address, and the tab's red point.
#include "DownloadTestSupport.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "resources/EducationWebViewController.h"
#include "resources/GrowthHelperViewController.h"
#include "resources/HomeViewoneTableViewCell.h"
#include "resources/QuanXiaoTongViewController.h"
#include "resources/TGEducationViewController.h"
#include "resources/XueXiZiYuanVC.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/QLNGlable.h"
#include "screenkit/QLNGloableG.h"
#include "screenkit/ScreenRegistry.h"
#include "shell/BadgeTabBarController.h"
#include "shell/BadgeTabView.h"
#include "shell/QLNAppDelegate.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/draw/BaoXiangView.h"
#include "widgets/draw/MoJinInfoView.h"

#include "platform/foundation/Deployment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/web/WebView.h"

using namespace hs;
using platform::Json;

namespace {

// Shows the tab for the login name "parent01" and replaces the binding screen with a placeholder
// that notes which partner it was opened for. open() puts a new tab in `screen`, and markShown()
// and the tests read that one. The partner counts live in the shared Global, so tests set them
// there before the tab appears.
class LearningTabTest : public ScreenTest {
protected:
    LearningTabTest()
    {
        // The first-click keys end in this login name, for example "firstClickOneparent01", so a
        // different name here breaks the expected keys.
        setLoginName("parent01");
        // The factory captures this fixture and writes boundApp, so it must not run after the test
        // has ended. Without PartnerBindingArgs boundApp keeps its old value.
        ScreenRegistry::shared().add("BindingViewController", [this](const ScreenParams& params) {
            if (const auto* args = params.get<PartnerBindingArgs>())
                boundApp = args->appId;
            return std::make_shared<PlaceholderScreen>("绑定");
        });
    }
    ~LearningTabTest() override
    {
        // Global outlives the fixture; a count left behind would give a later test in the same
        // process an unexpected mark or sum.
        Global& global = Global::shareInstance();
        global.czbs_count = global.tgjy_count = global.qkt_count = 0;
    }

    UiDriver open()
    {
        // Replaces the member, so helpers called after a second open() look at the new tab and no
        // longer at the earlier one.
        screen = std::make_shared<XueXiZiYuanVC>();
        UiDriver ui = show(screen);
        ui.finishAnimations();
        return ui;
    }
    bool markShown(int row) const
    {
        // Section 0 holds the partner rows. A missing cell, or one of another type, also gives
        // false, so a false result means something only where the same row gave true before.
        auto cell = std::dynamic_pointer_cast<HomeViewoneTableViewCell>(
            screen->listTableView()->cellForRowAtIndexPath(platform::IndexPath{0, row}));
        return cell && !cell->unreadIV()->isHidden();
    }
    void backToTab(UiDriver& ui)
    {
        // Popping to the root works from any depth, whichever page or placeholder the tap had
        // pushed.
        navigation->popToRootViewController(false);
        ui.finishAnimations();
    }

    std::shared_ptr<XueXiZiYuanVC> screen;
    // Zero means no binding screen has reported a partner.
    long long boundApp = 0;
};

} // namespace

TEST_F(LearningTabTest, TeachersParentsAndReviewersSeeTheSameFiveEntries)
{
    const std::vector<std::string> names = {"成长帮手", "通广教育", "全课通", "教育资讯", "学习园地"};
    struct Case {
        const char* userType;
        bool review;
    };
    // The last two cases share user type "3" and differ in the login name alone, so the missing
    // bar button checked below comes from the name and not from the type.
    for (const Case& c : {Case{"1", false}, Case{"3", false}, Case{"3", true}}) {
        SCOPED_TRACE(std::string(c.userType) + (c.review ? " review" : ""));
        platform::UserDefaults::standard().setObject("user_type_qln", c.userType);
        // The review name is read from the deployment values, so the test follows whatever name is
        // configured there.
        platform::UserDefaults::standard().setString(
            "KEY_loginName_NOW", c.review ? platform::Deployment::value("REVIEW_LOGIN_NAME_1") : "parent01");
        UiDriver ui = open();
        std::vector<std::string> shown;
        for (const MenuEntry& entry : screen->itemArray())
            shown.push_back(entry.name);
        // Compares the order as well as the names.
        EXPECT_EQ(shown, names);
        for (const auto& name : names)
            EXPECT_TRUE(ui.showing(name));
        // The table lists those five and nothing else: three partners, then two inner rows.
        auto& table = *screen->listTableView();
        // Asks the data source for each section's row count, so an extra row or section fails even
        // if it has none of the expected names.
        std::vector<int> rows;
        for (int section = 0; section < screen->numberOfSectionsInTableView(table); ++section)
            rows.push_back(screen->numberOfRowsInSection(table, section));
        EXPECT_EQ(rows, std::vector<int>({3, 2}));
        EXPECT_TRUE(ui.showing("1000万家庭信赖的家庭教育神器。"));
        EXPECT_EQ(ui.navigationTitle(), "学习资源");
        EXPECT_EQ(static_cast<bool>(screen->navigationItem().rightBarButtonItem()), !c.review);
    }
}

TEST_F(LearningTabTest, APartnerRowsFirstTapOfALoginNameClearsItsMark)
{
    struct Case {
        int row;
        XueXiZiYuanVC::Partner partner;
        const char* key;
    };
    // The words in the keys do not follow the rows: row 1 uses "Three" and row 2 uses "Two". The
    // keys are stored in the user defaults, so renumbering them to match would make every mark
    // count as untapped again.
    const Case cases[] = {{0, XueXiZiYuanVC::Partner::GrowthHelper, "firstClickOneparent01"},
        {1, XueXiZiYuanVC::Partner::TGEducation, "firstClickThreeparent01"},
        {2, XueXiZiYuanVC::Partner::QuanKeTong, "firstClickTwoparent01"}};
    // With "ret" 0 a checked partner counts as not opened, so the taps below end on the binding
    // placeholder.
    userCenter.on("queryOpenUser", Json{{"ret", 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Global& global = Global::shareInstance();
        // Set before open(), because the marks are brought up to date when the tab appears.
        global.czbs_count = global.tgjy_count = global.qkt_count = 1;
        UiDriver ui = open();
        EXPECT_TRUE(markShown(c.row));
        EXPECT_EQ(XueXiZiYuanVC::firstClickKey(c.partner, "parent01"), c.key);
        // Calls the row's handler directly. The count and the stored key are checked straight
        // afterwards, so both must change at the tap itself and not when the account check is
        // answered.
        screen->procellThreeAppWithIndex(c.row);
        EXPECT_EQ(XueXiZiYuanVC::partnerCounter(c.partner), 0);
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(c.key));
        // The check must be over before going back, or its answer could push a screen on top of
        // the tab.
        MainLoopWait::until([&] { return !screen->isChecking(); });
        backToTab(ui);
        EXPECT_FALSE(markShown(c.row)) << "the mark goes at the next appearance";
        // A later tap of the same login name leaves a new count alone.
        XueXiZiYuanVC::partnerCounter(c.partner) = 1;
        // partnerCounter() returns a reference, so the assignment above writes the count in place.
        // The key is already stored by now, so this tap must leave that 1 standing.
        screen->procellThreeAppWithIndex(c.row);
        EXPECT_EQ(XueXiZiYuanVC::partnerCounter(c.partner), 1);
        // Ends this case's check before the next case replaces `screen`.
        MainLoopWait::until([&] { return !screen->isChecking(); });
    }
}

TEST_F(LearningTabTest, TheAccountCheckOpensThePartnerPageSignedOnOrTheBindingScreen)
{
    struct Case {
        const char* name;
        int row;
        Json reply; // null: the transfer fails
        const char* opens; // "" nothing
    };
    // "ret" opens a partner both as the number 1 and as the text "1". Success without "data" has
    // no sign-on to pass along and goes to the binding screen, just as "ret" 0 does.
    const Case cases[] = {
        {"全课通 opened", 2, Json{{"ret", 1}, {"data", {{"open_id", "o+/="}, {"access_token", "t k=1"}}}},
            "QuanXiaoTongViewController"},
        {"成长帮手 opened", 0, Json{{"ret", "1"}, {"data", {{"open_id", "o1"}, {"access_token", "t1"}}}},
            "GrowthHelperViewController"},
        {"not opened", 2, Json{{"ret", 0}, {"msg", "未开通该应用"}}, "BindingViewController"},
        {"opened without its sign-on", 0, Json{{"ret", 1}}, "BindingViewController"},
        {"no answer", 2, Json(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        userCenter.clear();
        // Zeroed so that a partner number from an earlier case cannot pass for this one's.
        boundApp = 0;
        // Closing the connection makes the transfer itself fail, which is a different path from an
        // answer that says no.
        if (c.reply.is_null())
            userCenter.on("queryOpenUser", [](const auto&) { return testsupport::LoopbackReply::closeConnection(); });
        else
            userCenter.on("queryOpenUser", c.reply);
        UiDriver ui = open();
        // The cases use rows 0 and 2, so two names are enough here and in the number checks below;
        // a case for row 1 would need a third branch.
        ASSERT_TRUE(ui.tap(c.row == 0 ? "成长帮手" : "全课通"));
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isChecking(); }));
        ui.finishAnimations();
        const auto checks = userCenter.commands("queryOpenUser");
        ASSERT_FALSE(checks.empty());
        // The request carries the partner's number as text, and the binding screen gets the same
        // number as an integer.
        EXPECT_EQ(checks.back().field("appId"), c.row == 0 ? "504" : "543");
        const std::string top = c.opens;
        if (top == "QuanXiaoTongViewController") {
            auto page = ui.topScreenAs<QuanXiaoTongViewController>();
            ASSERT_TRUE(page);
            EXPECT_EQ(ui.navigationTitle(), "全课通");
            // "+", "/" and "=" reach the partner escaped, the keys in their order.
            EXPECT_EQ(QuanXiaoTongViewController::signOnAddress("/qkt/receive_login", page->oid(), page->tk()),
                ServerConfig::url(ServerConfig::kPartnerBaseURL, "/qkt/receive_login")
                    + "?grant_type=receive_login&access_token=t%20k%3D1&open_id=o%2B%2F%3D");
            // Back returns to the tab, past whatever lay between.
            ASSERT_TRUE(ui.tapId("back"));
            ui.finishAnimations();
            EXPECT_EQ(ui.topScreen(), screen);
        } else if (top == "GrowthHelperViewController") {
            EXPECT_TRUE(ui.topScreenAs<GrowthHelperViewController>());
            EXPECT_EQ(ui.navigationTitle(), "成长帮手");
        } else if (top == "BindingViewController") {
            EXPECT_EQ(boundApp, c.row == 0 ? 504 : 543);
        } else {
            EXPECT_EQ(ui.topScreen(), screen) << "a failed check does nothing";
        }
        // The next case opens its own tab, so this one is left at its root first.
        backToTab(ui);
    }
}

TEST_F(LearningTabTest, TongGuangOpensItsIntroductionWithoutAskingTheUserCentre)
{
    UiDriver ui = open();
    ASSERT_TRUE(ui.tap("通广教育"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<TGEducationViewController>());
    EXPECT_EQ(ui.navigationTitle(), "通广教育介绍");
    // Checked after the page is up, so a request made on the way there would be counted.
    EXPECT_TRUE(userCenter.commands("queryOpenUser").empty());
}

TEST_F(LearningTabTest, TheTabsRedPointHidesAtZeroAndShowsAgainWithTheSum)
{
    Global& global = Global::shareInstance();
    global.czbs_count = 0;
    // Uses the whole main screen, because the red point sits on the tab bar and the tab alone
    // would not show it. Index 3 is the learning tab and index 0 is just somewhere to go in
    // between.
    auto tabs = QLNAppDelegate::makeMainScreen();
    UiDriver ui = showRoot(tabs);
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[3]));
    ui.finishAnimations();
    // Bound by reference: the point may not exist yet, and the later checks must see the one made
    // after this line. Until then a null point counts as hidden.
    auto& point = QLNGlable::shareInstance().bgimageView3;
    EXPECT_TRUE(!point || point->isHidden());

    // The sum is 2 + 0 + 1 = 3. Going to another tab and back makes the learning tab appear again,
    // and the point is checked after that.
    global.czbs_count = 2;
    global.qkt_count = 1;
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[3]));
    ui.finishAnimations();
    ASSERT_TRUE(point);
    EXPECT_FALSE(point->isHidden());
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel3->text(), "3");

    global.czbs_count = global.qkt_count = 0;
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[3]));
    EXPECT_TRUE(point->isHidden());
    // The count not used so far, now alone, so the 4 below shows that all three take part in the
    // sum.
    global.tgjy_count = 4;
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[3]));
    EXPECT_FALSE(point->isHidden()) << "the red point comes back";
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel3->text(), "4");
}

namespace {

// The lucky draw's views (its box, its result, its dimming overlay) in `view`'s tree.
int drawViewsIn(const platform::View& view)
{
    // A view counts once at most, whichever of the two types it is; the loop then adds what its
    // subviews hold, at any depth.
    int found = dynamic_cast<const BaoXiangView*>(&view) || dynamic_cast<const MoJinInfoView*>(&view) ? 1 : 0;
    for (const auto& child : view.subviews())
        found += drawViewsIn(*child);
    return found;
}

} // namespace

TEST_F(LearningTabTest, PartnerWebPagesLoadTheirAddressAndCarryTheDrawOnlyWithAUserCentreToken)
{
    struct Case {
        const char* name;
        std::string url;
        bool token;
        bool loads;
    };
    // Address and token vary separately. The first two cases have a token and nothing to load, so
    // the draw is expected even on a page that loads nothing.
    const Case cases[] = {
        {"an empty address", "", true, false},
        {"not a web address", "javascript:alert(1)", true, false},
        {"a page without a user-centre token", "http://127.0.0.1:9/weather", false, true},
        {"a page with one", "http://127.0.0.1:9/weather", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is made, so the page finds it while building its views.
        LoginerUtil::setAccessTokenNet(c.token ? std::optional<std::string>("net-token") : std::nullopt);
        auto page = std::make_shared<EducationWebViewController>(c.url);
        UiDriver ui = show(page);
        EXPECT_EQ(ui.navigationTitle(), "生活气象");
        // Reads the address the web view was asked for and does not wait for an answer, so nothing
        // has to listen on that port.
        EXPECT_EQ(page->webView()->request().url, c.loads ? c.url : "");
        EXPECT_EQ(static_cast<bool>(page->dailyDraw()), c.token);
        // What the page built: the draw's box over the page only with the token,
        // and without it neither box nor overlay anywhere on screen.
        EXPECT_EQ(drawViewsIn(*page->view()), c.token ? 1 : 0);
        // Counting over the whole window also catches a box left behind by the page of the case
        // before.
        EXPECT_EQ(drawViewsIn(ui.window()), c.token ? 1 : 0);
    }

    // The partner pages load their sign-on address.
    auto growth = std::make_shared<GrowthHelperViewController>("o1", "t1");
    // The last case left a user-centre token set, so this page is shown with one; dailyDraw() is
    // read below without a null check.
    show(growth);
    EXPECT_EQ(growth->webView()->request().url, GrowthHelperViewController::signOnAddress("o1", "t1"));
    EXPECT_EQ(growth->dailyDraw()->pageCode(), GrowthHelperViewController::kDrawPageCode);
}

// Each partner's description shows whole: the longest takes a second line of its row.
TEST_F(LearningTabTest, EveryPartnersDescriptionShowsWhole)
{
    UiDriver ui = open();
    // The label frames are read below, so the layout has to be done first.
    ui.layout();
    auto& table = *screen->listTableView();
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<HomeViewoneTableViewCell>(
            table.cellForRowAtIndexPath(platform::IndexPath{0, row}));
        ASSERT_TRUE(cell);
        const platform::Label& desc = *cell->describeView();
        SCOPED_TRACE(desc.text());
        // The width of the text on a single line, used below to tell whether it needs a second
        // one.
        const double width = platform::TextMeasure::measure(desc.text(), desc.font()).width;
        // Compares the height of the text wrapped at the label's width with the label's own
        // height; the half point allows for rounding.
        EXPECT_LE(platform::TextMeasure::measure(desc.text(), desc.font(), desc.frame().width(), 0).height,
            desc.frame().height() + 0.5);
        // Enough height alone does not prove the text shows: a label limited to one line cuts it
        // anyway. So either the text fits in one line or the label must allow more.
        EXPECT_TRUE(width <= desc.frame().width() || desc.numberOfLines() != 1)
            << "a one-line label narrower than its text is cut";
        // A label reaching below the row's height would run into the next row.
        EXPECT_LE(desc.frame().maxY(), XueXiZiYuanVC::kPartnerRowHeight);
    }
    EXPECT_TRUE(layoutHolds(*window));
    saveScreenshot("learning-tab-descriptions.png");
}
