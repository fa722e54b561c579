// The drawer menu around the springboard home: menu rows, the chat row and
// the exit sheet.
#include "ShellFixture.h"

#include "shell/MenuLeftViewController.h"
#include "shell/SpringBoardViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

class DrawerMenuTest : public ShellTest {
protected:
    void open(int rows)
    {
        std::vector<Json> menu;
        for (int i = 0; i < rows; ++i)
            menu.push_back(Json{{"name", "菜单" + std::to_string(i)}, {"icon", "menu_" + std::to_string(i)}});
        home = std::make_shared<SpringBoardViewController>();
        panel = std::make_shared<MenuLeftViewController>(menu);
        drawer = std::make_shared<DrawerController>(home, panel);
        showRoot(drawer);
        drawer->openLeft(false);
        ui().finishAnimations();
    }
    void choose(int row)
    {
        panel->didSelectRowAtIndexPath(*panel->tableView(), IndexPath::forRow(row, 0));
        ui().finishAnimations();
    }

    std::shared_ptr<SpringBoardViewController> home;
    std::shared_ptr<MenuLeftViewController> panel;
    std::shared_ptr<DrawerController> drawer;
};

} // namespace

TEST_F(DrawerMenuTest, ARowSwitchesTheSpringboardMenuWithItsOwnTitle)
{
    UserDefaults::standard().setString("type", "1");
    open(6);
    choose(4);
    EXPECT_FALSE(drawer->isLeftOpen());
    EXPECT_EQ(drawer->centerViewController(), home);
    EXPECT_EQ(home->labelTitle()->text(), "菜单4");
    EXPECT_EQ(home->itemArray().size(), 8u);
    EXPECT_EQ(panel->previousRow(), 4);
    choose(0);
    EXPECT_EQ(home->labelTitle()->text(), "菜单0");
    EXPECT_TRUE(home->itemArray().empty());
}

TEST_F(DrawerMenuTest, RowOneShowsTheChatListEvenWithFewRows)
{
    open(3);
    choose(1);
    auto nav = std::dynamic_pointer_cast<NavigationController>(drawer->centerViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(ui().actionSheets().empty());
}

TEST_F(DrawerMenuTest, TheExitSheetClosesTheProgramAtOnce)
{
    open(6);
    choose(5);
    ASSERT_EQ(ui().actionSheets().size(), 1u);
    EXPECT_EQ(ui().actionSheets()[0]->title(), "退出");
    ui().answerActionSheet("取消");
    EXPECT_FALSE(Application::sharedApplication().exitStatus());
    choose(5);
    ui().answerActionSheet("关闭应用");
    EXPECT_EQ(Application::sharedApplication().exitStatus(), 0);
}
