// The drawer menu around the springboard home: menu rows, the chat row, the
// exit sheet, and the community avatar with its reload after "kChangeAvatar".
#include "ShellFixture.h"

#include "shell/MenuLeftViewController.h"
#include "shell/SpringBoardViewController.h"
#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "screenkit/ScreenRegistry.h"
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"

#include <nlohmann/json.hpp>

#include <atomic>

using namespace hs;
using namespace platform;

namespace {

// Works the drawer with the springboard home as its centre and the menu panel on its left, and
// reads the outcome from the home's title and items, the drawer's centre and the action sheets.
// open() builds and shows all three, so it comes before anything that uses them; settings and the
// signed-in user are stored before it. choose() and tabbarDidClicked() are two ways into the same
// home. The avatar tests add a fake community server that counts picture requests and answers a
// new sign-in once the avatar notification is posted.
class DrawerMenuTest : public ShellTest {
protected:
    // The row number is part of the name, so a title shows which row it came from: open(6) makes
    // 菜单0 to 菜单5. The drawer is made the root before it is opened and is left open with no
    // animation pending.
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
    // Calls the table's selection handler directly, so the row needs no visible cell and the
    // drawer need not be open. Waiting for the animations lets isLeftOpen() be read right after.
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
    // The same home object stays in the centre: this row changes its title and items and does not
    // replace the screen.
    EXPECT_EQ(drawer->centerViewController(), home);
    EXPECT_EQ(home->labelTitle()->text(), "菜单4");
    EXPECT_EQ(home->itemArray().size(), 8u);
    EXPECT_EQ(panel->previousRow(), 4);
    // Chosen with the drawer already closed. The items go from eight to none, so the earlier menu
    // is seen to be cleared and not added to.
    choose(0);
    EXPECT_EQ(home->labelTitle()->text(), "菜单0");
    EXPECT_TRUE(home->itemArray().empty());
}

TEST_F(DrawerMenuTest, RowOneShowsTheChatListEvenWithFewRows)
{
    open(3);
    choose(1);
    // The cast fails if the springboard is still the centre, so it shows that the row swapped in a
    // navigation stack.
    auto nav = std::dynamic_pointer_cast<NavigationController>(drawer->centerViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(ui().actionSheets().empty());
}

TEST_F(DrawerMenuTest, TheExitSheetClosesTheProgramAtOnce)
{
    open(6);
    // With six rows this is the last one, index 5.
    choose(5);
    ASSERT_EQ(ui().actionSheets().size(), 1u);
    EXPECT_EQ(ui().actionSheets()[0]->title(), "退出");
    ui().answerActionSheet("取消");
    EXPECT_FALSE(Application::sharedApplication().exitStatus());
    // The first sheet went away with its answer, so the row is chosen again to raise a new one.
    choose(5);
    ui().answerActionSheet("关闭应用");
    EXPECT_EQ(Application::sharedApplication().exitStatus(), 0);
}

TEST_F(DrawerMenuTest, AnOutsideTabStripSwitchesTheMenuTheCentreOrShowsTheExitSheet)
{
    UserDefaults::standard().setString("type", "1");
    open(6);
    ASSERT_TRUE(home->imTableViewController()) << "the chat list is made at load";
    EXPECT_EQ(home->imTableViewController()->className(), "IMTableViewController");
    // Tags 2 to 4 show their menu under its title, tag 1 the activities' (empty) menu.
    struct Case {
        int tag;
        const char* title;
        size_t items;
    };
    // The expected titles differ from the 菜单 names given to open(), so they do not come from the
    // menu rows. Tag 1 goes last: its empty list follows a menu of eight, and its title is what
    // the unknown tag below must leave in place.
    for (const Case& c : {Case{2, "空间", 8}, Case{3, "学习资源", 3}, Case{4, "我", 8}, Case{1, "活动", 0}}) {
        // Opened again in each round; otherwise the check for a closed drawer would pass without
        // the tab having closed it.
        drawer->openLeft(false);
        home->tabbarDidClicked(c.tag);
        ui().finishAnimations();
        EXPECT_FALSE(drawer->isLeftOpen()) << c.tag;
        EXPECT_EQ(home->labelTitle()->text(), c.title) << c.tag;
        EXPECT_EQ(home->itemArray().size(), c.items) << c.tag;
    }
    // Any other tag does nothing.
    home->tabbarDidClicked(9);
    EXPECT_EQ(home->labelTitle()->text(), "活动");
    EXPECT_TRUE(ui().actionSheets().empty());

    // Tag 5: the exit sheet; "退出登录" dismisses the drawer's presentation.
    home->tabbarDidClicked(5);
    ASSERT_EQ(ui().actionSheets().size(), 1u);
    EXPECT_EQ(ui().actionSheets()[0]->title(), "退出");
    // The order of the buttons is checked here because the answers are given by title and would
    // not notice a change of order.
    EXPECT_EQ(
        ui().actionSheets()[0]->buttonTitles(), (std::vector<std::string>{"关闭应用", "退出登录", "取消"}));
    ui().answerActionSheet("取消");
    EXPECT_FALSE(Application::sharedApplication().exitStatus());

    // Tag 0: the activities home in a navigation stack becomes the centre, the drawer closed.
    drawer->openLeft(false);
    // The home leaves the centre with this call; the fixture's own pointer keeps it alive.
    home->tabbarDidClicked(0);
    ui().finishAnimations();
    EXPECT_FALSE(drawer->isLeftOpen());
    auto centre = std::dynamic_pointer_cast<NavigationController>(drawer->centerViewController());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->viewControllers().front()->className(), "HuoDongHomeVC");
}

TEST_F(DrawerMenuTest, SigningInAgainPresentsANewSignInScreen)
{
    open(6);
    // The row tests leave the drawer to close by itself, but nothing is chosen here, so it is
    // closed by hand before the sign-in screen is presented.
    drawer->closeLeft(false);
    ui().finishAnimations();
    home->onReLogin();
    ui().finishAnimations();
    auto signIn = ui().topScreen();
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->className(), "LoginPageViewController");
    ASSERT_TRUE(signIn->navigationController());
    // The sign-in screen must be first in its stack: a screen pushed onto an existing stack would
    // have others below it.
    EXPECT_EQ(signIn->navigationController()->viewControllers().front(), signIn);
}

namespace {

// The drawer over a fake community platform that serves the avatars.
class DrawerAvatarTest : public DrawerMenuTest {
protected:
    void SetUp() override
    {
        DrawerMenuTest::SetUp();
        // Four by four pixels of four bytes each make the 64 bytes, all with the value 90.
        const auto png = Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 90))->pngData();
        const std::string picture(png.begin(), png.end());
        // One handler serves both routes, and the address of the counter decides which path it is
        // registered for. The pointer and the picture are captured by value because requests
        // arrive after SetUp has returned and its locals are gone.
        for (auto* route : {&avatarServed, &profileServed})
            community.http().route("GET", route == &avatarServed ? "/avatar/3001/middle" : "/profile/3001.png",
                [route, picture](const testsupport::RecordedRequest&) {
                    // Runs on the server's thread while the test reads the counter on its own,
                    // hence the atomics.
                    ++*route;
                    return testsupport::LoopbackReply::text(picture, "image/png");
                });
    }
    void TearDown() override
    {
        // The client is shared by the whole process, so a user left in it would still be signed in
        // for the next test.
        CommunityClient::sharedClient().setUserInfo(std::nullopt);
        DrawerMenuTest::TearDown();
    }
    // One shape for two uses: the user set directly on the client and the server's reply to the
    // logged-in-user call. With an empty profile_url the header is expected to use the avatar
    // address made from the id.
    static Json user(const std::string& profileUrl)
    {
        return {{"type", 1}, {"id", "3001"}, {"profile_url", profileUrl}, {"sex", ""}, {"clazz", Json::array()},
            {"province_add", ""}, {"login_name", "teacher01"}, {"name", "王老师"}, {"remote_id", "2001"},
            {"nickname", "王老师"}, {"tel", "13900000001"}, {"dn", "13900000001"}};
    }
    bool showsPicture() const
    {
        auto image = panel->photo()->image();
        // Compares pointers, so it relies on Image::named giving the same object for the same
        // name. A header with no image yet counts as showing no picture.
        return image && image != Image::named(MenuLeftViewController::kPlaceholderAvatar);
    }

    // Requests for the two pictures (on the server's thread, which stops first).
    std::atomic<int> avatarServed{0};
    std::atomic<int> profileServed{0};
    // Keep this member last: members are destroyed in reverse order, so the server is gone before
    // the counters its handlers write to.
    testsupport::FakeCommunityServer community;
};

} // namespace

TEST_F(DrawerAvatarTest, TheHeaderShowsTheCommunityAvatarOverThePlaceholder)
{
    CommunityClient::sharedClient().setUserInfo(CommunityUserInfo::fromDict(user("")));
    open(6);
    const std::string address = community.url() + "/avatar/3001/middle";
    EXPECT_EQ(MenuLeftViewController::avatarAddress("3001"), address);
    // The address is known as soon as the drawer is open, while the picture comes later through
    // the main loop; that is why the next check waits.
    EXPECT_EQ(RemoteImage::url(*panel->photo()), address);
    ASSERT_TRUE(MainLoopWait::until([&] { return showsPicture(); }));
    EXPECT_TRUE(ui().shows("王老师"));
    saveScreenshot("older-drawer.png");
}

TEST_F(DrawerAvatarTest, ANewAvatarSignsInAgainAndShowsTheProfilePictureAfresh)
{
    const std::string profile = community.url() + "/profile/3001.png";
    CommunityClient::sharedClient().setUserInfo(CommunityUserInfo::fromDict(user(profile)));
    auto& defaults = UserDefaults::standard();
    // These settings and the password below are what the new sign-in must send; the grant's fields
    // are compared with them further down.
    defaults.setString("login_name", "teacher01");
    defaults.setString("type", "1");
    LoginerUtil::setLoginPassword("pw1");
    // Both replies must be in place before the notification is posted, as the sign-in it sets off
    // asks for them.
    community.on("oauth/token", Json{{"access_token", "community-token"}, {"expires_in", "3600"}});
    community.on("api/account.getLoggedInUser", user(profile));
    // The profile picture is in the cache already.
    RemoteImageLoader::sharedLoader().load(profile, 0, {});
    auto& cache = RemoteImageLoader::sharedLoader().cache();
    ASSERT_TRUE(MainLoopWait::until([&] { return cache.imageFromMemory(profile) != nullptr; }));
    open(6);
    ASSERT_TRUE(MainLoopWait::until([&] { return showsPicture(); }));
    // The one request is the preload above. This is the baseline: a picture taken from the cache
    // would leave the count at 1, so a later 2 proves a new fetch.
    EXPECT_EQ(profileServed, 1);

    NotificationCenter::defaultCenter().post(MenuLeftViewController::kChangeAvatar);
    // The new sign-in runs in the background. The header's change to the profile address is the
    // sign that it is through, so the recorded calls are read after this wait.
    ASSERT_TRUE(MainLoopWait::until([&] { return RemoteImage::url(*panel->photo()) == profile; }));
    const auto grants = community.calls("oauth/token");
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0].field("username"), "teacher01");
    EXPECT_EQ(grants[0].field("password"), "pw1");
    EXPECT_EQ(grants[0].field("user_type"), "1");
    ASSERT_TRUE(CommunityClient::sharedClient().userInfo());
    EXPECT_EQ(CommunityClient::sharedClient().userInfo()->profile_url, profile);
    // Fetched again, not taken from the cache.
    ASSERT_TRUE(MainLoopWait::until([&] { return profileServed == 2 && showsPicture(); }));
    EXPECT_FALSE(cache.hasDiskFile(community.url() + "/avatar/3001/middle"));
}
