// The drawer container and the popups: list popup, drop-down menu, presenter.
#include "support/UiDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A screen that writes its appearance callbacks, prefixed with its name, to a log it shares with
// other pages, so that the order between pages can be checked as one sequence.
struct Page : ViewController {
    std::string name;
    // Not owned: the vector must outlive the page, so the test declares it before its pages.
    std::vector<std::string>* log;
    Page(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) { }
    void viewDidLoad() override
    {
        auto label = std::make_shared<Label>(Rect(20, 100, 200, 30));
        label->setText(name);
        view()->addSubview(label);
    }
    void viewWillAppear(bool) override { log->push_back(name + " will-appear"); }
    void viewDidAppear(bool) override { log->push_back(name + " did-appear"); }
    void viewWillDisappear(bool) override { log->push_back(name + " will-disappear"); }
    void viewDidDisappear(bool) override { log->push_back(name + " did-disappear"); }
};

// Puts an empty screen in a window for the popup tests. Members are initialised in the order they
// are declared, and each needs the one before it: the window takes the screen and the driver takes
// the window.
struct PopupFixture : testing::Test {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
};

} // namespace

TEST(Drawer, PanelOpensClosesAndTheCentreIsReplaced)
{
    std::vector<std::string> log;
    auto disk = std::make_shared<Page>("网盘", &log);
    auto menu = std::make_shared<Page>("菜单", &log);
    auto drawer = std::make_shared<DrawerController>(disk, menu);
    auto window = UiDriver::showInWindow(drawer);
    UiDriver ui(window);
    ui.finishAnimations();
    // Only the centre has appeared; the closed menu gets no callback.
    EXPECT_EQ(log, (std::vector<std::string>{"网盘 will-appear", "网盘 did-appear"}));
    EXPECT_FALSE(ui.shows("菜单"));

    log.clear();
    drawer->openLeft();
    EXPECT_TRUE(drawer->isLeftOpen());
    // The centre's frame has its final place as soon as openLeft returns, before any time has
    // passed.
    EXPECT_EQ(disk->view()->frame().x(), DrawerController::kDefaultLeftWidth);
    ui.advance(DrawerController::kAnimationDuration);
    // The centre logs nothing, because it is moved aside and not removed.
    EXPECT_EQ(log, (std::vector<std::string>{"菜单 will-appear", "菜单 did-appear"}));
    EXPECT_TRUE(ui.shows("菜单"));

    // A tap on the strip of the centre screen closes the panel.
    log.clear();
    // The point has to stay to the right of kDefaultLeftWidth; with a wider panel the tap would
    // land on the menu instead.
    ui.tapAt({300, 300});
    ui.advance(DrawerController::kAnimationDuration);
    EXPECT_FALSE(drawer->isLeftOpen());
    EXPECT_EQ(log, (std::vector<std::string>{"菜单 will-disappear", "菜单 did-disappear"}));
    EXPECT_FALSE(ui.shows("菜单"));
    EXPECT_EQ(disk->view()->frame().x(), 0);

    // Opens the panel again without animation, so that the centre is replaced while the menu is
    // showing. The log is cleared only after this has settled.
    drawer->toggleLeft(false);
    ui.finishAnimations();
    log.clear();
    auto files = std::make_shared<Page>("文件", &log);
    drawer->setCenterViewController(files, false);
    ui.finishAnimations();
    EXPECT_FALSE(drawer->isLeftOpen());
    EXPECT_TRUE(ui.shows("文件"));
    EXPECT_FALSE(ui.shows("网盘"));
    // Replacing the centre also closes the panel. The order is fixed: the old centre leaves
    // completely, the new one appears, and only then does the menu go.
    EXPECT_EQ(log,
        (std::vector<std::string>{"网盘 will-disappear", "网盘 did-disappear", "文件 will-appear",
            "文件 did-appear", "菜单 will-disappear", "菜单 did-disappear"}));
    RunLoop::main().discardPending();
}

TEST_F(PopupFixture, ListPopupChoosesOrCancels)
{
    std::vector<std::string> log;
    {
        // The pointer ends with this block, before the tap, so from then on the popup lives only
        // because it is shown.
        auto popup = ListPopup::make("切换班级", {"一年级一班", "一年级二班"});
        popup->setSelectionHandler([&](int i) { log.push_back("chose " + std::to_string(i)); });
        popup->setCancelHandler([&] { log.push_back("cancel"); });
        popup->show();
    }
    ui.layout();
    EXPECT_TRUE(ui.shows("切换班级"));
    ASSERT_TRUE(ui.tap("一年级二班"));
    // Rows count from 0, so the second one gives 1. The exact match also proves that a choice does
    // not call the cancel handler.
    EXPECT_EQ(log, (std::vector<std::string>{"chose 1"}));
    // The row is out of sight straight after the tap; the list of shown popups is checked only
    // after the animations have finished.
    EXPECT_FALSE(ui.shows("一年级二班"));
    ui.finishAnimations();
    EXPECT_TRUE(PopupPresenter::shown().empty());

    std::weak_ptr<ListPopup> gone;
    {
        auto popup = ListPopup::make("", {"拍照", "相册"});
        popup->setCancelHandler([&] { log.push_back("cancel"); });
        popup->show();
        gone = popup;
    }
    ui.layout();
    // "取消" is not among the options passed in, so the popup supplies this button itself.
    ui.tap("取消");
    ui.finishAnimations();
    EXPECT_EQ(log.back(), "cancel");
    EXPECT_TRUE(gone.expired()); // nothing keeps a closed popup
}

TEST_F(PopupFixture, DropDownMenuUnderTheNavigationBar)
{
    auto menu = DropDownMenu::make({{"全部", ""}, {"通知", "icon_notice"}, {"作业", ""}});
    // -1 stands for no choice, since valid indexes start at 0.
    int chosen = -1;
    menu->setSelectionHandler([&](int i) { chosen = i; });
    menu->show();
    ui.layout();
    ASSERT_TRUE(ui.find("通知"));
    // The first row starts exactly at kTop, with no gap above it.
    EXPECT_EQ(ui.visibleRect(*ui.find("全部")).y(), DropDownMenu::kTop);
    ui.tap("作业");
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(menu->selectedIndex(), 2);
    EXPECT_FALSE(menu->isShown());

    // A tap below the menu closes it without a choice.
    chosen = -1;
    // The choice above closed the menu, so this toggle opens it.
    menu->toggle();
    ui.layout();
    // The y of 400 has to lie below the last of the three rows; a longer menu would take the tap
    // as a choice.
    ui.tapAt({160, 400});
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(chosen, -1);
    ui.finishAnimations();
}

TEST_F(PopupFixture, PresenterDimsAndDismissesOnTapOutsideWhenAllowed)
{
    auto content = std::make_shared<Button>(Rect(0, 0, 200, 100));
    content->setTitle("内容");
    auto popup = std::make_shared<PopupPresenter>(content);
    bool dismissed = false;
    popup->setDismissHandler([&] { dismissed = true; });
    popup->setDismissesOnTapOutside(false);
    popup->showIn();
    ui.layout();
    // The content's own origin is replaced by a centred one: (320 - 200) / 2 = 60 across, and the
    // same sum with the window's height down.
    EXPECT_EQ(ui.visibleRect(*content), Rect(60, (window->bounds().height() - 100) / 2, 200, 100));
    ASSERT_TRUE(popup->dimmingView());
    // The point (10, 10) lies outside the content, which starts at x 60. The same tap is made
    // twice, so only the setting, changed while the popup is up, decides the outcome.
    ui.tapAt({10, 10});
    EXPECT_TRUE(popup->isShown());
    popup->setDismissesOnTapOutside(true);
    ui.tapAt({10, 10});
    EXPECT_FALSE(popup->isShown());
    // isShown turns false at once, but the dismiss handler waits for the closing animation, so
    // code that needs the popup off the screen belongs in the handler.
    EXPECT_FALSE(dismissed);
    ui.advance(PopupPresenter::kAnimationDuration);
    EXPECT_TRUE(dismissed);
}
