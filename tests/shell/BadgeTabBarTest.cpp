// The root tab bar: its five tabs, the unread red points, tab taps, the
// "hiddeTabbar" / "showTabbar" requests and the bar following pushes and pops.
#include "ShellFixture.h"

#include "activity/HuoDongHomeVC.h"
#include "chat/MessageDisplayViewController.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "clients/chat/IMGoupInfo.h"
#include "shell/BadgeTabContainerView.h"
#include "shell/BadgeTabView.h"
#include "screenkit/HuoDongBaseVC.h"
#include "shell/QLNAppDelegate.h"
#include "clients/classspace/UnreadCountSync.h"
#include "screenkit/QLNGlable.h"
#include "screenkit/QLNGloableG.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/Window.h"

using namespace hs;

using namespace platform;

namespace {

class Page : public HuoDongBaseVC {
public:
    explicit Page(std::string title) { setTitle(std::move(title)); }
};

// A screen that keeps the bottom bar when pushed.
class BarPage : public ViewController {
public:
    explicit BarPage(std::string title) { setTitle(std::move(title)); }
};

class BadgeTabBarTest : public ShellTest {
protected:
    UiDriver showMain()
    {
        tabs = QLNAppDelegate::makeMainScreen();
        return showRoot(tabs);
    }
    std::shared_ptr<BadgeTabContainerView> container() const { return tabs->containerView(); }

    std::shared_ptr<BadgeTabBarController> tabs;
};

TEST_F(BadgeTabBarTest, MainScreenHasFiveTabsOnTheActivitiesTab)
{
    auto ui = showMain();
    const auto& tabViews = tabs->tabBar()->tabs();
    ASSERT_EQ(tabViews.size(), 5u);
    const char* titles[] = {"活动", "diz", "空间", "学习资源", "我"};
    const char* icons[] = {"main_tab_home_act_nor.png", "main_tab_home_school_interact_n1.png",
        "main_tab_class_space_n.png", "main_tab_study_space_n.png", "main_tab_personal_setting_n.png"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tabViews[i]->tag(), static_cast<int>(i));
        EXPECT_EQ(tabViews[i]->title, titles[i]);
        EXPECT_EQ(tabViews[i]->iconImageName, icons[i]);
        EXPECT_TRUE(ui.shows(titles[i])) << titles[i];
        EXPECT_EQ(tabViews[i]->selectedIconColors.front(), Color(0, 196.0 / 255, 184.0 / 255, 1));
    }
    EXPECT_EQ(tabs->tabBar()->frame().height(), 50);
    EXPECT_EQ(tabs->tabBar()->selectedTab(), tabViews[0]);
    // The selected icon is drawn in the selected colour; the others keep their picture.
    auto opaqueColour = [](const ImagePtr& image) {
        const auto& px = image->rgba();
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i + 3] == 255)
                return std::vector<int>{px[i], px[i + 1], px[i + 2]};
        return std::vector<int>{};
    };
    EXPECT_EQ(opaqueColour(tabViews[0]->iconView()->image()), (std::vector<int>{0, 196, 184}));
    EXPECT_EQ(tabViews[1]->iconView()->image()->name(), "main_tab_home_school_interact_n1.png");
    // Tabs lie side by side across the full width.
    EXPECT_EQ(tabViews[4]->frame().maxX(), tabs->view()->bounds().width());
    EXPECT_TRUE(std::dynamic_pointer_cast<HuoDongHomeVC>(selectedStack(*tabs)->topViewController()));
    EXPECT_EQ(ui.navigationTitle(), "活动");
    EXPECT_TRUE(ui.topScreenAs<HuoDongHomeVC>());

    ASSERT_TRUE(ui.tap(*tabViews[3]));
    EXPECT_EQ(tabs->selectedViewController(), tabs->viewControllers()[3]);
    EXPECT_EQ(tabs->tabBar()->selectedTab(), tabViews[3]);
    EXPECT_EQ(ui.navigationTitle(), "学习资源");
}

TEST_F(BadgeTabBarTest, MicroCampusRedPointCountsFamilySchoolItems)
{
    struct Case {
        std::vector<std::string> counts; // job, voice, notice, homework, remark, safety, score
        const char* shown; // nullptr: no red point
    } cases[] = {
        {{"5", "3", "4", "2", "6", "1", "2"}, "10+"},
        {{"2", "", "3", "0", "", "2", ""}, "7"},
        {{"10", "", "", "", "", "", ""}, "10"},
        {{"0", "", "", "", "", "", "0"}, nullptr},
        // Counts past what a number holds are added without overflowing.
        {{"9223372036854775807", "99999999999999999999", "", "", "", "", "1"}, "10+"},
    };
    for (const auto& c : cases) {
        reset();
        Global& g = Global::shareInstance();
        std::string* fields[] = {&g.jobmsg_count, &g.voice_homework_count, &g.notice_count, &g.homework_count,
            &g.remark_count, &g.safemsg_count, &g.score_count};
        for (size_t i = 0; i < 7; ++i)
            *fields[i] = c.counts[i];
        auto before = QLNGlable::shareInstance().bgimageView1;
        auto ui = showMain();
        auto point = QLNGlable::shareInstance().bgimageView1;
        if (!c.shown) {
            // No red point, and the holder keeps none of the bar before (it went with that bar).
            EXPECT_FALSE(point);
            continue;
        }
        ASSERT_TRUE(point);
        EXPECT_NE(point, before);
        EXPECT_EQ(point->imageName(), "redpoint");
        EXPECT_EQ(point->frame(), Rect(-20, 5, 15, 15));
        EXPECT_EQ(point->superview(), tabs->tabBar()->tabs()[2].get());
        EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel1->text(), c.shown);
        EXPECT_TRUE(ui.shows(c.shown));
        // On screen it sits in the top-right corner of the micro-campus tab.
        Rect campus
            = tabs->tabBar()->tabs()[1]->convertRectToView(tabs->tabBar()->tabs()[1]->bounds(), nullptr);
        Rect shown = point->convertRectToView(point->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(shown.maxX(), campus.maxX() - 5);
    }
}

TEST_F(BadgeTabBarTest, LearningRedPointHasNoCap)
{
    Global::shareInstance().czbs_count = 100;
    Global::shareInstance().tgjy_count = 45;
    Global::shareInstance().qkt_count = 5;
    auto ui = showMain();
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel3->text(), "150");
    EXPECT_EQ(QLNGlable::shareInstance().bgimageView3->superview(), tabs->tabBar()->tabs()[4].get());
    EXPECT_TRUE(ui.shows("150"));
}

TEST_F(BadgeTabBarTest, TabScreensUpdateTheirRedPointsWhenTheyAppear)
{
    Global& g = Global::shareInstance();
    g.notice_count = "4";
    g.czbs_count = 3;
    auto ui = showMain();
    g.notice_count = "6";
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[1]));
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel1->text(), "6");
    g.notice_count = "0";
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[1]));
    EXPECT_FALSE(ui.shows("6"));
    EXPECT_TRUE(QLNGlable::shareInstance().bgimageView1->isHidden());

    g.czbs_count = 0;
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[3]));
    EXPECT_FALSE(ui.shows("3"));
    EXPECT_TRUE(QLNGlable::shareInstance().bgimageView3->isHidden()) << "hidden, to come back with the next count";
}

TEST_F(BadgeTabBarTest, TappingTheSelectedTabPopsToItsFirstScreen)
{
    auto ui = showMain();
    auto stack = selectedStack(*tabs);
    stack->pushViewController(std::make_shared<Page>("一"), false);
    stack->pushViewController(std::make_shared<Page>("二"), false);
    ui.layout();
    tabs->showTabbar(); // pushed base screens hide the bar
    ui.layout();
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ui.finishAnimations();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->selectedViewController(), stack);
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    ui.finishAnimations();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(BadgeTabBarTest, HideAndShowRequestsReachEveryTabBar)
{
    auto ui = showMain();
    auto other = std::make_shared<BadgeTabBarController>(50);
    other->setViewControllers({std::make_shared<NavigationController>(std::make_shared<BarPage>("甲"))});
    (void)other->view();
    double full = container()->bounds().height();

    NotificationCenter::defaultCenter().post("hiddeTabbar");
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(other->isTabBarHidden());
    EXPECT_TRUE(container()->isHidingBar());
    EXPECT_EQ(container()->contentView()->frame().height(), full);
    EXPECT_FALSE(ui.shows("活动") && ui.isOnScreen(*tabs->tabBar()));

    NotificationCenter::defaultCenter().post("showTabbar");
    ui.layout();
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_FALSE(other->isTabBarHidden());
    EXPECT_EQ(container()->contentView()->frame().height(), full - 50);
    EXPECT_TRUE(ui.isOnScreen(*tabs->tabBar()));

    // Plain creation observes nothing.
    auto deaf = std::make_shared<BadgeTabBarController>();
    deaf->setViewControllers({std::make_shared<BarPage>("乙")});
    (void)deaf->view();
    NotificationCenter::defaultCenter().post("hiddeTabbar");
    EXPECT_FALSE(deaf->isTabBarHidden());
}

TEST_F(BadgeTabBarTest, BarFollowsHidesBottomBarOnPushAndPop)
{
    auto first = std::make_shared<NavigationController>(std::make_shared<BarPage>("首页"));
    auto second = std::make_shared<NavigationController>(std::make_shared<BarPage>("第二"));
    tabs = std::make_shared<BadgeTabBarController>(50);
    tabs->setIsMainTabbar(true);
    tabs->setViewControllers({first, second});
    UiDriver ui = showRoot(tabs);

    first->pushViewController(std::make_shared<BarPage>("列表"), false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    auto detail = std::make_shared<Page>("详情");
    first->pushViewController(detail, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    ui.layout();
    ASSERT_TRUE(ui.tap(*detail->navigationItem().leftBarButtonItem()->customView())); // back
    ui.finishAnimations();
    EXPECT_EQ(first->viewControllers().size(), 2u);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_TRUE(ui.isOnScreen(*tabs->tabBar()));

    // The stored stack is shared by the tabs: going deeper on the first tab and
    // then pushing on the second counts as a pop against the first tab's stack.
    first->pushViewController(std::make_shared<Page>("详情"), false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    NotificationCenter::defaultCenter().post("showTabbar");
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[1]));
    second->pushViewController(std::make_shared<BarPage>("更多"), false);
    EXPECT_FALSE(tabs->isTabBarHidden()); // previous flag YES (the detail), next NO: shown
    NotificationCenter::defaultCenter().post("hiddeTabbar");
    second->pushViewController(std::make_shared<BarPage>("再多"), false);
    EXPECT_TRUE(tabs->isTabBarHidden()); // NO to NO: nothing changes
}

TEST_F(BadgeTabBarTest, TheStoredStackKeepsAPoppedScreenNothingElseHolds)
{
    auto first = std::make_shared<NavigationController>(std::make_shared<BarPage>("首页"));
    auto second = std::make_shared<NavigationController>(std::make_shared<BarPage>("第二"));
    tabs = std::make_shared<BadgeTabBarController>(50);
    tabs->setIsMainTabbar(true);
    tabs->setViewControllers({first, second});
    window = UiDriver::showInWindow(tabs);
    UiDriver ui(window);

    // Both stacks have been shown once, so no first display stores a stack later.
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[1]));
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[0]));
    auto detail = std::make_shared<Page>("详情");
    std::weak_ptr<Page> watched = detail;
    first->pushViewController(std::move(detail), false);
    ASSERT_TRUE(tabs->isTabBarHidden());
    // The first tab and its screens go; only the stored stack still holds the detail.
    tabs->setViewControllers({second});
    first.reset();
    EXPECT_FALSE(watched.expired());
    second->pushViewController(std::make_shared<BarPage>("更多"), false);
    EXPECT_FALSE(tabs->isTabBarHidden()) << "previous flag YES (the detail), next NO: shown";
    // The next move replaces the stored stack and lets the detail go.
    second->pushViewController(std::make_shared<BarPage>("再多"), false);
    EXPECT_TRUE(watched.expired());
}

TEST_F(BadgeTabBarTest, SecondModeHasItsOwnBarAndDismissesItself)
{
    UserDefaults::standard().setString("skin_title", "iOS7NavBk3");
    auto host = std::make_shared<BarPage>("主页");
    UiDriver ui = showRoot(host);
    auto numbers = std::make_shared<BadgeTabBarController>(50);
    numbers->setViewControllers({std::make_shared<BarPage>("家长"), std::make_shared<BarPage>("老师")});
    host->presentViewController(numbers, false);
    ui.layout();

    auto bar = numbers->ownNavigationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 44));
    EXPECT_EQ(bar->backgroundImage()->name(), "iOS7NavBk3");
    EXPECT_TRUE(ui.shows("点击拨号"));
    auto back = bar->topItem()->leftBarButtonItem()->customView();
    EXPECT_EQ(back->frame().size, (Size{52, 30}));
    ASSERT_TRUE(ui.tap(*back));
    ui.finishAnimations();
    EXPECT_FALSE(host->presentedViewController());
}

} // namespace

TEST_F(BadgeTabBarTest, CountsThatArriveLaterReachBothRedPointsWithoutTheirTabsOpened)
{
    // A launch on the home: nothing counted yet, so no red point.
    auto ui = showMain();
    EXPECT_FALSE(ui.findById(BadgeTabBarController::kCampusBadgeId));
    EXPECT_FALSE(ui.findById(BadgeTabBarController::kLearningBadgeId));

    // The counts come in after the sign-in while the activities tab shows.
    Global& g = Global::shareInstance();
    g.notice_count = "2";
    g.score_count = "1";
    g.czbs_count = g.tgjy_count = g.qkt_count = 1;
    NotificationCenter::defaultCenter().post(UnreadCountSync::kUnreadCountsDidSync);
    ui.layout();
    auto campus = ui.findById(BadgeTabBarController::kCampusBadgeId);
    auto learning = ui.findById(BadgeTabBarController::kLearningBadgeId);
    ASSERT_TRUE(campus) << "the micro-campus tab's red point waits for its tab to be opened";
    ASSERT_TRUE(learning) << "the learning tab's red point waits for its tab to be opened";
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel1->text(), "3");
    EXPECT_EQ(QLNGloableG::shareInstance().noticeLabel3->text(), "3");

    // A later sync with nothing left hides them again.
    g.notice_count = g.score_count = "0";
    g.czbs_count = g.tgjy_count = g.qkt_count = 0;
    NotificationCenter::defaultCenter().post(UnreadCountSync::kUnreadCountsDidSync);
    EXPECT_TRUE(QLNGlable::shareInstance().bgimageView1->isHidden());
    EXPECT_TRUE(QLNGlable::shareInstance().bgimageView3->isHidden());
}

TEST_F(BadgeTabBarTest, ATappedChatBannerOpensItsConversationOverWhateverIsInFront)
{
    ASSERT_TRUE(signInWithClassGroup("parent01", "31", "一年级1班"));
    auto ui = showMain();
    // A page already presented over the tabs (a service screen) stays under the chat.
    auto page = std::make_shared<NavigationController>(std::make_shared<Page>("服务"));
    tabs->presentViewController(page, false);
    ui.finishAnimations();
    struct Tap {
        const char* group;
        const char* title;
        const char* contact;
        bool isGroup;
    };
    for (const Tap t : {Tap{"", "王老师", "2001", false}, Tap{"31", "一年级1班", "31", true}}) {
        SCOPED_TRACE(t.title);
        ChatDetailInfo message;
        message.contact_id = "2001";
        message.contact_name = "王老师";
        message.group_id = t.group;
        message.content = "明天带尺子";
        // The banner of an arriving message, as the chat client shows it.
        auto banner = NotificationBanner::show(message.contact_name, message.content, nullptr, 5,
            [message] { NotificationCenter::defaultCenter().post(IMClient::kBannerTapped, message); });
        ui.layout();
        ASSERT_TRUE(ui.tap(*banner));
        ui.finishAnimations();
        auto stack = std::dynamic_pointer_cast<NavigationController>(page->presentedViewController());
        ASSERT_TRUE(stack) << "the banner's tap opens nothing";
        auto chat = std::dynamic_pointer_cast<MessageDisplayViewController>(stack->viewControllers().front());
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->title(), t.title);
        EXPECT_EQ(chat->contact_id, t.contact);
        EXPECT_EQ(chat->type == 0, t.isGroup);
        EXPECT_EQ(ui.navigationTitle(), t.title);
        page->dismissViewController(false);
        ui.finishAnimations();
    }
    // Another tab bar (the family numbers) leaves banners to the main one.
    auto numbers = std::make_shared<BadgeTabBarController>(50);
    ChatDetailInfo message;
    message.contact_id = "2001";
    message.contact_name = "王老师";
    tabs.reset();
    showRoot(numbers);
    NotificationCenter::defaultCenter().post(IMClient::kBannerTapped, message);
    ui.finishAnimations();
    EXPECT_FALSE(numbers->presentedViewController());
}
