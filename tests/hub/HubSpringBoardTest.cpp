// The springboard and drawer operations the micro-campus tab carries (nothing
// on the main screen calls them today): what an icon opens, the exit sheet,
// the sign-out, update and about alerts with their answers. Clearing the
// cache and the album-photo and avatar uploads are the grid home's tests
// (tests/shell/SpringBoardHomeTest): both reach them through the same
// SpringBoardActions.
#include "support/HostileReplies.h"
#include "support/ScreenTest.h"

#include "familyschool/WeiXiaoYuanVC.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/SpringBoardActions.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"

using namespace hs;
using namespace platform;

namespace {

// Holds a hub that can be presented, called directly and dismissed. The tests tell that it has
// gone by finding root on top again.
class HubSpringBoardTest : public ScreenTest {
protected:
    // The base class is constructed first, so userCenter can be scripted here, ahead of the test
    // body.
    HubSpringBoardTest()
    {
        auto& defaults = UserDefaults::standard();
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
        defaults.setString("user_type_qln", "1");
        userCenter.on("isMojinEnd", Json{{"ret", 0}});
    }

    // The hub presented over a plain root, as a page that can be taken away.
    UiDriver presentHub()
    {
        root = std::make_shared<ViewController>();
        UiDriver driver = show(root);
        hub = std::make_shared<WeiXiaoYuanVC>();
        // The hub sits in a navigation stack of its own, and that stack is what root presents; a
        // sign-out therefore takes both away together.
        root->presentViewController(std::make_shared<NavigationController>(hub), false);
        driver.finishAnimations();
        return driver;
    }

    // Calls the hub's handler directly, without a springboard on screen. Category and index are
    // both passed as texts, not numbers.
    void tapIcon(const char* category, const char* index)
    {
        hub->springBoardDidSelectRowAtAttribute(Json{{"category", category}, {"index", index}});
    }

    // presentHub() replaces both on each call, so every round of a loop has a fresh pair; the
    // drawer test fills them itself.
    std::shared_ptr<ViewController> root;
    std::shared_ptr<WeiXiaoYuanVC> hub;
};

} // namespace

TEST_F(HubSpringBoardTest, IconsPresentTheirScreensInStacksOfTheirOwn)
{
    struct Case {
        const char* category;
        const char* index;
        const char* screen;
    };
    // Only category and index together choose the screen: index "4" opens one screen under "2" and
    // another under "3".
    const Case cases[] = {{"2", "0", "TalkTableViewController"}, {"2", "4", "NewNetDiskListViewController"},
        {"2", "6", "ContactGroupViewController"}, {"3", "1", "ResourceSuperMarketViewController"},
        {"3", "4", "LocationViewController"}, {"4", "0", "PasswordSetViewController"},
        {"4", "2", "InfoSetViewController"}, {"4", "7", "ChangeSkinViewController"}};
    std::vector<std::string> opened;
    // Puts a maker under each name that notes the name and returns a bare controller, so the
    // choice is tested without building the real screens. The name is copied in, because the maker
    // runs during the later loop.
    for (const Case& c : cases)
        ScreenRegistry::shared().add(c.screen, [&opened, name = std::string(c.screen)](const ScreenParams&) {
            opened.push_back(name);
            return std::make_shared<ViewController>();
        });
    UiDriver driver = presentHub();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        tapIcon(c.category, c.index);
        driver.finishAnimations();
        // back() on an empty vector is undefined, so an empty text is compared if nothing has
        // opened yet.
        ASSERT_EQ(opened.size() == 0 ? "" : opened.back(), c.screen);
        auto stack = std::dynamic_pointer_cast<NavigationController>(driver.modalStack().back());
        ASSERT_TRUE(stack);
        // A single controller means that the screen is the root of a new stack and was not pushed
        // onto the hub's.
        EXPECT_EQ(stack->viewControllers().size(), 1u);
        // Takes the screen away, so that the next icon is tapped on a bare hub and the back of the
        // modal stack is the new screen.
        hub->dismissViewController(false);
        driver.finishAnimations();
    }
    // The message entries are the table's: a category "0" icon does nothing here.
    const size_t before = driver.modalStack().size();
    tapIcon("0", "0");
    driver.finishAnimations();
    // Compared with the depth before the tap, since the hub itself is already in the modal stack.
    EXPECT_EQ(driver.modalStack().size(), before);
}

TEST_F(HubSpringBoardTest, TheSignOutAboutAndUpdateAlertsSayTheirTextsAndActOnTheirAnswers)
{
    // Sign-out: "确定" takes the hub away, "取消" keeps it.
    for (const std::string answer : {"取消", "确定"}) {
        SCOPED_TRACE(answer);
        UiDriver driver = presentHub();
        tapIcon("4", "1");
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "注销");
        EXPECT_EQ(driver.topAlert()->message(), "确定注销登录?");
        EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "确定");
        EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(1), "取消");
        ASSERT_TRUE(driver.answerAlert(answer));
        driver.finishAnimations();
        // One line checks both answers: root is on top exactly when the answer was "确定".
        EXPECT_EQ(driver.topScreen() == root, answer == "确定");
    }
    // About: the version, and one button.
    {
        UiDriver driver = presentHub();
        tapIcon("4", "4");
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "关于");
        // Built from the constant, so a new version number does not break the test.
        EXPECT_EQ(driver.topAlert()->message(), std::string("朗悦客户端 v") + SpringBoardActions::kBundleVersion);
        EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "确定");
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_FALSE(driver.topAlert());
    }
    // Update: "是" opens the address; a forced update ends the program on any answer.
    struct Update {
        // The code is what the service reports; an empty answer marks the case where no alert is
        // expected.
        long long code;
        bool force;
        const char* answer;
    };
    // One equal code, one higher code with each answer, and a forced update that is refused, which
    // shows that "否" does not avoid the exit.
    for (const Update u : {Update{144800, false, ""}, Update{144801, false, "是"}, Update{144801, false, "否"},
             Update{144900, true, "否"}}) {
        SCOPED_TRACE(std::to_string(u.code) + " " + u.answer);
        auto& app = Application::sharedApplication();
        // The application object is shared by the process; without the reset, addresses and the
        // exit status from the round before would still be there.
        app.reset();
        // "version" is "2.0" in every case, the up-to-date one too, so the outcome hangs on
        // versionCode.
        terminal.on("uploadversion", Json{{"result", "1"}, {"version", "2.0"}, {"url", "http://get/new"},
                                         {"versionCode", u.code}, {"forceUpdate", u.force}});
        UiDriver driver = presentHub();
        tapIcon("4", "3");
        // Checked before the request is settled, as the text is only up while the check runs.
        EXPECT_TRUE(driver.showsOverlayText("正在检查最新版本."));
        // The order matters: the request ends, the pending tasks hand its answer to the hub, and
        // then the alert can finish appearing.
        ASSERT_TRUE(testsupport::settleRequests());
        driver.runPending();
        driver.finishAnimations();
        if (std::string(u.answer).empty()) {
            // The running client's own code is 144800: up to date.
            EXPECT_FALSE(driver.topAlert());
            EXPECT_TRUE(driver.showsOverlayText("已经是最新版本"));
            continue;
        }
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "更新");
        EXPECT_EQ(driver.topAlert()->message(), "是否要更新到最新版本?");
        EXPECT_EQ(hub->updateAddress(), "http://get/new");
        EXPECT_EQ(hub->forceUpdate(), u.force);
        ASSERT_TRUE(driver.answerAlert(u.answer));
        EXPECT_EQ(app.openedURLs(),
            std::string(u.answer) == "是" ? std::vector<std::string>{"http://get/new"} : std::vector<std::string>{});
        // Leaving the program is recorded as a status here and does not end the test process;
        // nullopt means that no exit was asked for.
        EXPECT_EQ(app.exitStatus(), u.force ? std::optional<int>(0) : std::nullopt);
    }
}

// In both cases the check has to end cleanly: no alert, and the checking text gone. Whether the
// up-to-date text follows depends on the case: not after JSON without a versionCode, but it does
// after a closed connection.
TEST_F(HubSpringBoardTest, AVersionCheckWhoseAnswerCannotBeReadDoesNotSayUpToDate)
{
    struct Answer {
        const char* name;
        std::function<testsupport::LoopbackReply(const testsupport::ServiceCommand&)> reply;
        bool upToDate;
    };
    const std::vector<Answer> answers = {
        // JSON without the version record: the check calls nothing back.
        {"no versionCode",
            [](const auto&) {
                return testsupport::LoopbackReply::json(Json{{"result", "1"}, {"url", "http://get/new"}});
            },
            false},
        // No answer at all: the check comes back without a record.
        {"closed", [](const auto&) { return testsupport::LoopbackReply::closeConnection(); }, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        terminal.on("uploadversion", a.reply);
        // Commands from the round before are still counted, so the check below works from the
        // number at this point.
        const std::size_t asked = terminal.commands("uploadversion").size();
        UiDriver driver = presentHub();
        // Pressed twice, because a check left marked as running after the first answer would
        // swallow the second press.
        for (int press = 0; press < 2; ++press) {
            tapIcon("4", "3");
            ASSERT_TRUE(testsupport::settleRequests());
            driver.runPending();
            driver.finishAnimations();
            EXPECT_FALSE(driver.topAlert());
            EXPECT_FALSE(driver.showsOverlayText("正在检查最新版本."));
            EXPECT_EQ(driver.showsOverlayText("已经是最新版本"), a.upToDate);
        }
        EXPECT_GE(terminal.commands("uploadversion").size(), asked + 2) << "the second press asks again";
    }
}

TEST_F(HubSpringBoardTest, TheDrawerTabsSwitchTitlesOrOfferTheExitSheet)
{
    // Clears an exit status left by an earlier test; further down the status has to be empty until
    // "关闭应用" is chosen.
    Application::sharedApplication().reset();
    // The assignment inside the call keeps the hub in the member and passes it on to its stack at
    // the same time.
    auto hubStack = std::make_shared<NavigationController>(hub = std::make_shared<WeiXiaoYuanVC>());
    auto drawer = std::make_shared<DrawerController>(hubStack, std::make_shared<ViewController>());
    root = std::make_shared<ViewController>();
    UiDriver driver = show(root);
    root->presentViewController(drawer, false);
    driver.finishAnimations();

    hub->openDrawer();
    driver.finishAnimations();
    EXPECT_TRUE(drawer->isLeftOpen());
    // Choosing a tab does two things: it closes the open drawer and changes the hub's title.
    hub->tabbarDidClicked(3);
    driver.finishAnimations();
    EXPECT_FALSE(drawer->isLeftOpen());
    EXPECT_EQ(hub->title(), "学习资源");
    hub->tabbarDidClicked(1);
    EXPECT_EQ(hub->title(), "活动");
    EXPECT_EQ(hub->itemArray().size(), 12u);

    // "取消" keeps everything; "退出登录" takes the drawer away; "关闭应用" ends the program.
    hub->tabbarDidClicked(5);
    // Stops the test here if no sheet came up, since the next lines index the list.
    ASSERT_EQ(driver.actionSheets().size(), 1u);
    EXPECT_EQ(driver.actionSheets()[0]->title(), "退出");
    EXPECT_EQ(driver.actionSheets()[0]->buttonTitles(), (std::vector<std::string>{"关闭应用", "退出登录", "取消"}));
    ASSERT_TRUE(driver.answerActionSheet("取消"));
    driver.finishAnimations();
    // The drawer, not the hub inside it, is what root presented, so it is what stays on top.
    EXPECT_EQ(driver.topScreen(), drawer);
    // An answer uses the sheet up, so it is brought up anew for each button.
    hub->tabbarDidClicked(5);
    ASSERT_TRUE(driver.answerActionSheet("退出登录"));
    driver.finishAnimations();
    EXPECT_EQ(driver.topScreen(), root);
    EXPECT_EQ(Application::sharedApplication().exitStatus(), std::nullopt);
    // The hub is off the screen by now, but the member keeps it alive and it can still offer the
    // sheet.
    hub->tabbarDidClicked(5);
    ASSERT_TRUE(driver.answerActionSheet("关闭应用"));
    EXPECT_EQ(Application::sharedApplication().exitStatus(), std::optional<int>(0));
}

TEST_F(HubSpringBoardTest, SigningInAgainPresentsTheSignInScreenInItsOwnStack)
{
    bool made = false;
    // Puts a maker under the sign-in screen's name that only notes that it was asked and returns a
    // bare controller.
    ScreenRegistry::shared().add("LoginPageViewController", [&](const ScreenParams&) {
        made = true;
        return std::make_shared<ViewController>();
    });
    UiDriver driver = presentHub();
    hub->onReLogin();
    driver.finishAnimations();
    EXPECT_TRUE(made);
    auto stack = std::dynamic_pointer_cast<NavigationController>(driver.modalStack().back());
    ASSERT_TRUE(stack);
    // One controller, so the sign-in screen starts its own stack and has no way back to the hub
    // beneath it.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}
