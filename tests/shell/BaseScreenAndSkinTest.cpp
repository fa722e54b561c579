// The base screen's bar, back button and size, and the skins: the per-user
// loader, the chooser's preview and save, and "kChangeSkin" on loaded screens.
#include "ShellFixture.h"

#include "widgets/DailyDrawHook.h"
#include "shell/BadgeTabView.h"
#include "shell/ChangeSkinViewController.h"
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/ScreenRegistry.h"
#include "shell/QLNAppDelegate.h"
#include "screenkit/Skin.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"

using namespace hs;

using namespace platform;

namespace {

class SkinnedPage : public HuoDongBaseVC {
public:
    explicit SkinnedPage(std::string title) { setTitle(std::move(title)); }
};

// A screen whose view is not a whole number of points wide.
class WidePage : public HuoDongBaseVC {
public:
    void loadView() override { setView(std::make_shared<View>(Rect(0, 0, 320.5, 480.75))); }
};

std::string barImage(NavigationController& nav)
{
    auto& image = nav.navigationBar()->backgroundImage();
    return image ? image->name() : "";
}

class BaseScreenAndSkinTest : public ShellTest {
protected:
    // The skin chooser in its own navigation controller over the selected tab.
    static void presentChooser(const BadgeTabBarController& tabs)
    {
        auto stack = selectedStack(tabs);
        ASSERT_TRUE(stack);
        stack->presentViewController(
            std::make_shared<NavigationController>(ScreenRegistry::shared().make("ChangeSkinViewController")),
            true);
    }
    UiDriver showStack(const ViewController::Ptr& root)
    {
        UiDriver ui = show(root);
        nav = navigation;
        return ui;
    }
    std::shared_ptr<NavigationController> nav;
};

TEST_F(BaseScreenAndSkinTest, LoadedScreenHasTheSkinnedBarAndABackButtonThatPops)
{
    UserDefaults::standard().setString("skin_title", "iOS7NavBk2");
    auto ui = showStack(std::make_shared<SkinnedPage>("首页"));
    auto detail = std::make_shared<SkinnedPage>("详情");
    nav->pushViewController(detail, false);
    ui.layout();

    EXPECT_EQ(barImage(*nav), "iOS7NavBk2");
    const TextAttributes& title = nav->navigationBar()->titleTextAttributes();
    EXPECT_EQ(title.font->pointSize(), 20);
    EXPECT_TRUE(title.font->isBold());
    EXPECT_EQ(*title.color, Color::white());
    EXPECT_EQ(*title.shadowColor, Color::black());
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_EQ(detail->edgesForExtendedLayout(), RectEdge::None);

    auto back = detail->navigationItem().leftBarButtonItem()->customView();
    EXPECT_EQ(back->frame().size, (Size{25, 25}));
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(back)->currentImage()->name(), "title_btn_back");
    ASSERT_TRUE(ui.tap(*back));
    ui.finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(ui.navigationTitle(), "首页");
}

TEST_F(BaseScreenAndSkinTest, ScreenSizeIsTruncatedToWholePoints)
{
    auto page = std::make_shared<WidePage>();
    showStack(page);
    EXPECT_EQ(page->viewWidth, 320);
    EXPECT_EQ(page->viewHeight, 480);
}

TEST_F(BaseScreenAndSkinTest, AlertHasOneConfirmButtonAndToastLeavesAfterTwoSeconds)
{
    auto page = std::make_shared<SkinnedPage>("页");
    auto ui = showStack(page);
    for (const char* message : {"保存成功", ""}) {
        page->showAlert(message);
        auto alert = ui.topAlert();
        ASSERT_TRUE(alert) << message;
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->message(), message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_TRUE(ui.answerAlert("确认"));
        EXPECT_TRUE(ui.alerts().empty());
    }

    page->showToast("已复制");
    ASSERT_EQ(ui.toasts().size(), 1u);
    auto toast = ui.toasts().front();
    EXPECT_EQ(toast->position(), ToastPosition::Bottom);
    EXPECT_EQ(toast->superview(), page->view().get());
    EXPECT_TRUE(ui.showsOverlayText("已复制"));
    ui.advance(1.9);
    EXPECT_TRUE(ui.showsOverlayText("已复制"));
    ui.advance(1);
    EXPECT_FALSE(ui.showsOverlayText("已复制"));
}

TEST_F(BaseScreenAndSkinTest, TabbarRequestsArePostedByName)
{
    std::vector<std::string> heard;
    auto show = NotificationCenter::defaultCenter().addObserver(
        "showTabbar", [&](const Notification& n) { heard.push_back(n.name); });
    auto hide = NotificationCenter::defaultCenter().addObserver(
        "hiddeTabbar", [&](const Notification& n) { heard.push_back(n.name); });
    SkinnedPage page("页");
    page.hiddenTabbar();
    page.showTabbar();
    EXPECT_EQ(heard, (std::vector<std::string>{"hiddeTabbar", "showTabbar"}));
}

TEST_F(BaseScreenAndSkinTest, ChangeSkinReskinsEveryLoadedScreenAndReleasedScreensStopListening)
{
    UserDefaults::standard().setString("skin_title", "iOS7NavBk1");
    auto tabs = QLNAppDelegate::makeMainScreen();
    UiDriver ui = showRoot(tabs);
    for (auto& stack : tabs->viewControllers())
        (void)std::dynamic_pointer_cast<NavigationController>(stack)->topViewController()->view();
    auto first = selectedStack(*tabs);
    {
        auto pushed = std::make_shared<SkinnedPage>("临时");
        first->pushViewController(pushed, false);
        first->popViewController(false);
    }

    UserDefaults::standard().setString("skinName", "13800000000");
    Skin::saveForCurrentUser("3");
    for (auto& stack : tabs->viewControllers())
        EXPECT_EQ(barImage(*std::dynamic_pointer_cast<NavigationController>(stack)), "iOS7NavBk3");
}

TEST_F(BaseScreenAndSkinTest, SkinsAreKeptPerLoginName)
{
    auto& defaults = UserDefaults::standard();
    Skin::loadForUser("alice");
    EXPECT_EQ(defaults.stringForKey("skinName"), "alice");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "1");
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk1");
    EXPECT_EQ(defaults.stringForKey("skin_bg"), "tab_bg1");
    EXPECT_EQ(defaults.stringForKey("skin_tab_bt_p"), "tab_btbg_p1");
    EXPECT_FALSE(defaults.hasKey("alice"));

    Skin::saveForCurrentUser("3");
    EXPECT_EQ(defaults.stringForKey("alice"), "3");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "3");

    Skin::loadForUser("bob");
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk1");
    Skin::saveForCurrentUser("2");

    Skin::loadForUser("alice");
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk3");
    EXPECT_EQ(defaults.stringForKey("skin_tabtitle"), "tab_title3");
    EXPECT_EQ(defaults.stringForKey("skin_tab_bt_n"), "tab_btbg_n3");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "2"); // the loader leaves the chooser's preselection
    Skin::loadForUser("bob");
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk2");
}

TEST_F(BaseScreenAndSkinTest, ChooserBeforeAnySkinWasLoadedStartsFromSkinOne)
{
    // A signed-in launch whose background sign-in has not loaded a skin yet.
    auto& defaults = UserDefaults::standard();
    defaults.setBool("everLaunched", true);
    defaults.setBool("KEY_ISLOGINED", true);
    Application::sharedApplication().launch(std::make_shared<QLNAppDelegate>());
    auto tabs = std::dynamic_pointer_cast<BadgeTabBarController>(
        Application::sharedApplication().keyWindow()->rootViewController());
    ASSERT_TRUE(tabs);
    UiDriver ui(Application::sharedApplication().keyWindow());
    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabs()[4]));
    presentChooser(*tabs);
    ui.finishAnimations();
    auto chooser = ui.topScreenAs<ChangeSkinViewController>();
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->blue_s->isHidden());

    ASSERT_TRUE(ui.tap("保存"));
    ui.finishAnimations();
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk1");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "1");
    EXPECT_EQ(barImage(*selectedStack(*tabs)), "iOS7NavBk1");
}

class SkinChooserTest : public BaseScreenAndSkinTest {
protected:
    // The main screen on the me tab, then the chooser presented over it, as the
    // hub's settings item and the older shells present it.
    std::shared_ptr<ChangeSkinViewController> openChooser(UiDriver& ui)
    {
        ui.tap(*tabs->tabBar()->tabs()[4]);
        ui.finishAnimations();
        presentChooser(*tabs);
        ui.finishAnimations();
        return ui.topScreenAs<ChangeSkinViewController>();
    }
    void SetUp() override
    {
        BaseScreenAndSkinTest::SetUp();
        Skin::loadForUser("alice");
        tabs = QLNAppDelegate::makeMainScreen();
        showRoot(tabs);
    }
    std::shared_ptr<BadgeTabBarController> tabs;
};

TEST_F(SkinChooserTest, PreviewShowsOnlyOnTheChooserAndLeavingStoresNothing)
{
    UiDriver ui(window);
    auto chooser = openChooser(ui);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->dailyDraw()->pageCode(), "37");
    EXPECT_TRUE(chooser->dailyDraw()->isSetUp());
    EXPECT_FALSE(chooser->blue_s->isHidden());

    ASSERT_TRUE(ui.tap("黄色"));
    EXPECT_TRUE(chooser->blue_s->isHidden());
    EXPECT_FALSE(chooser->yellow_s->isHidden());
    EXPECT_TRUE(chooser->green_s->isHidden());
    EXPECT_EQ(barImage(*chooser->navigationController()), "iOS7NavBk2");
    EXPECT_EQ(barImage(*selectedStack(*tabs)), "iOS7NavBk1");

    ASSERT_TRUE(ui.tap(*chooser->navigationItem().leftBarButtonItem()->customView()));
    ui.finishAnimations();
    EXPECT_FALSE(ui.topScreenAs<ChangeSkinViewController>());
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk1");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "1");
    EXPECT_FALSE(defaults.hasKey("alice"));
}

TEST_F(SkinChooserTest, SavingStoresTheSkinForTheUserAndReskinsLoadedScreens)
{
    UiDriver ui(window);
    auto chooser = openChooser(ui);
    ASSERT_TRUE(chooser);
    int changes = 0;
    auto heard = NotificationCenter::defaultCenter().addObserver(
        "kChangeSkin", [&](const Notification&) { ++changes; });
    ASSERT_TRUE(ui.tap("绿色"));
    ASSERT_TRUE(ui.tap("保存"));
    ui.finishAnimations();

    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ui.topScreenAs<ChangeSkinViewController>());
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("alice"), "3");
    EXPECT_EQ(defaults.stringForKey("skin_type"), "3");
    EXPECT_EQ(defaults.stringForKey("skin_bg"), "tab_bg3");
    EXPECT_EQ(barImage(*selectedStack(*tabs)), "iOS7NavBk3");
    EXPECT_EQ(
        barImage(*std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[0])), "iOS7NavBk3");
}

} // namespace
