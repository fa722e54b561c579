// Pictures of the micro-campus tab and the message detail, written into the
// build's screenshots folder (prefix "hub-") to be checked by eye.
#include "support/BuildPaths.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "widgets/DailyDrawHook.h"
#include "shell/BadgeTabBarController.h"
#include "shell/BadgeTabStripView.h"
#include "shell/BadgeTabView.h"
#include "shell/QLNAppDelegate.h"
#include "core/Global.h"
#include "familyschool/SMSDetailViewController.h"
#include "clients/familyschool/SMSMsg.h"
#include "familyschool/WeiXiaoYuanVC.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>

using namespace hs;
using platform::Json;

namespace {

// Lays the window out, writes it to the screenshots folder and checks both picture and layout.
// Layout comes first, so that the picture does not show frames from before the last change. A
// failed write ends only this helper and not the calling test, because ASSERT returns from the
// function it stands in.
void hubShoot(platform::Window& window, const std::string& name)
{
    UiDriver(std::static_pointer_cast<platform::Window>(window.sharedView())).layout();
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    const std::string path = (folder / name).string();
    ASSERT_TRUE(platform::ViewRenderer::writePNG(window, path, 2)) << path;
    // Reading the file back shows that it holds a picture that can be decoded, not just that
    // something was written.
    EXPECT_TRUE(platform::Image::fromFile(path));
    EXPECT_TRUE(layoutHolds(window)) << name;
}

// Scripts the service's replies and the stored state before a screen is built, so each run draws
// the same content.
class HubScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
        userCenter.on("isMojinEnd", Json{{"ret", 1}});
        userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,102,5"}});
        // The four text counts differ from one another, so a count at the wrong entry can be told
        // by eye; 12 also shows how two digits fit.
        Global& g = Global::shareInstance();
        g.notice_count = "3";
        g.homework_count = "12";
        g.score_count = "1";
        g.voice_homework_count = "2";
        g.tongzhicount = 4;
        g.tongzhicount2 = 4;
    }

    // The main screen on the micro-campus tab.
    UiDriver mainOnHub()
    {
        // Each call builds a new main screen and replaces the one in tabs, so a test can go
        // through several cases.
        tabs = QLNAppDelegate::makeMainScreen();
        UiDriver ui = showRoot(tabs);
        // Tabs count from 0, so this is the second one. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        EXPECT_TRUE(ui.tap(*tabs->tabBar()->tabs()[1]));
        ui.finishAnimations();
        return ui;
    }

    std::shared_ptr<BadgeTabBarController> tabs;
};

TEST_F(HubScreenshotsTest, TeacherAndParentHubs)
{
    const struct {
        const char* type;
        const char* file;
    } cases[] = {{"1", "hub-teacher.png"}, {"2", "hub-parent.png"}, {"3", "hub-other-type.png"}};
    for (const auto& c : cases) {
        // Set before mainOnHub(), which builds the screen for this case.
        platform::UserDefaults::standard().setString("user_type_qln", c.type);
        UiDriver ui = mainOnHub();
        auto hub = ui.topScreenAs<WeiXiaoYuanVC>();
        ASSERT_TRUE(hub);
        // The hub has a request of its own under way after opening. A picture taken before its
        // answer could show either state, so the test waits, then lets the tasks left by the
        // answer run.
        ASSERT_TRUE(MainLoopWait::until([&] { return !hub->dailyDraw()->isAsking(); }));
        ui.runPending();
        hubShoot(*window, c.file);
    }
}

TEST_F(HubScreenshotsTest, TheHubsAboutAlertAndExitSheet)
{
    platform::UserDefaults::standard().setString("user_type_qln", "1");
    UiDriver ui = mainOnHub();
    auto hub = ui.topScreenAs<WeiXiaoYuanVC>();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(MainLoopWait::until([&] { return !hub->dailyDraw()->isAsking(); }));
    ui.runPending();
    hub->showAbout();
    ui.finishAnimations();
    hubShoot(*window, "hub-about-alert.png");
    // The alert has to be answered first, or it would still be up in the second picture.
    ASSERT_TRUE(ui.answerAlert("确定"));
    hub->tabbarDidClicked(5);
    ui.finishAnimations();
    hubShoot(*window, "hub-exit-sheet.png");
}

TEST_F(HubScreenshotsTest, BindingScreenInPlaceOfTheEntries)
{
    // Overrides the 1 from SetUp and must come before the screen is built.
    platform::UserDefaults::standard().setInteger("KEY_ISBINDING_SCHOOLPAPER", 0);
    mainOnHub();
    hubShoot(*window, "hub-binding.png");
}

TEST_F(HubScreenshotsTest, MessageDetailInTheInboxAndTheFavourites)
{
    // The message is the same in all three cases, so what differs between the pictures comes from
    // the two defaults set in the loop.
    const struct {
        const char* box;
        const char* category;
        const char* file;
    } cases[] = {{"receive_box", "3", "hub-detail-inbox.png"}, {"send_box", "6", "hub-detail-outbox.png"},
        {"fav_box", "2", "hub-detail-favourites.png"}};
    // The content is long enough to wrap, and the three receivers are one text separated by
    // commas.
    auto message = std::make_shared<SMSMsg>(SMSMsg::fromDict(Json{{"msg_id", "77"},
        {"content",
            "各位家长：本周五下午两点召开家长会，地点在三年级二班教室，请准时参加。会后请与班主任沟通孩子的学"
            "习情况。"},
        {"timestamp", "2026-12-10 08:30"}, {"sendername", "王老师"},
        {"receiver", "李明家长,张华家长,赵丽家长"}, {"msg_type", "3"}}));
    for (const auto& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("commandType", c.box);
        defaults.setString("smstype", c.category);
        auto detail = std::make_shared<SMSDetailViewController>();
        // The message is handed over before the screen is shown, so it is there when the view
        // first appears.
        detail->showData(message);
        UiDriver ui = show(detail);
        ui.finishAnimations();
        hubShoot(*window, c.file);
    }
}

} // namespace
