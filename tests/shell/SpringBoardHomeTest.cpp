// The older grid home: menus by user type, what an icon opens, the cache
// clearing's paths and the update address check.
#include "ShellFixture.h"

#include "shell/SpringBoardViewController.h"
#include "clients/resources/DownloadFolder.h"
#include "screenkit/ScreenRegistry.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace hs;
using namespace platform;

namespace {

std::vector<std::string> springBoardNames(const std::vector<Json>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(jsonText(item, "name"));
    return names;
}

class SpringBoardHomeTest : public ShellTest { };

} // namespace

TEST_F(SpringBoardHomeTest, MenusFollowTheUserType)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(1, "2")),
        (Names{"家庭作业", "点赞", "语音聊天", "语音作业", "课程表"}));
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(2, "2")), (Names{"班级网盘"}));
    EXPECT_EQ(SpringBoardViewController::itemsFor(1, "1").size(), 12u);
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(2, "3")).size(), 8u);
    EXPECT_TRUE(SpringBoardViewController::itemsFor(0, "1").empty());
    EXPECT_TRUE(SpringBoardViewController::itemsFor(5, "1").empty());
    const auto teacher = SpringBoardViewController::itemsFor(1, "1");
    EXPECT_EQ(jsonText(teacher[1], "commandType"), "send_box");
    EXPECT_EQ(jsonText(SpringBoardViewController::itemsFor(1, "3")[1], "commandType"), "receive_box");
}

TEST_F(SpringBoardHomeTest, ATeachersHomeworkOpensTheSentBox)
{
    UserDefaults::standard().setString("type", "1");
    std::vector<std::string> opened;
    ScreenRegistry::shared().add("FamilySchoolViewController", [&](const ScreenParams&) {
        opened.push_back("FamilySchoolViewController");
        return std::make_shared<ViewController>();
    });
    auto home = std::make_shared<SpringBoardViewController>();
    home->setTabbarIndex(1);
    UiDriver driver = show(home);
    ASSERT_EQ(home->springView()->items().size(), 12u);
    ASSERT_TRUE(driver.tap(*home->springView()->items()[1]->button()));
    driver.finishAnimations();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(UserDefaults::standard().stringForKey("smstitle"), "已发作业");
    EXPECT_EQ(UserDefaults::standard().stringForKey("commandType"), "send_box");
    EXPECT_TRUE(home->itemArray().empty()); // back to menu 0 until the next appearance
}

TEST_F(SpringBoardHomeTest, ClearingTheCacheStaysInsideTheUsersFolder)
{
    namespace fs = std::filesystem;
    const std::string root = DownloadFolder::root();
    fs::create_directories(root + "/alice");
    fs::create_directories(root + "/bob");
    std::ofstream(root + "/alice/a.doc") << "a";
    std::ofstream(root + "/bob/b.doc") << "b";
    auto home = std::make_shared<SpringBoardViewController>();
    UiDriver driver = show(home);
    for (const std::string name : {"", "..", "../bob", "alice/../bob"}) {
        UserDefaults::standard().setString("login_name", name);
        home->clearCache();
        driver.advance(SpringBoardViewController::kClearingSeconds + 1);
        driver.finishAnimations();
        EXPECT_TRUE(fs::exists(root + "/bob/b.doc")) << name;
        EXPECT_TRUE(fs::exists(root + "/alice/a.doc")) << name;
    }
    UserDefaults::standard().setString("login_name", "alice");
    home->clearCache();
    driver.advance(SpringBoardViewController::kClearingSeconds + 1);
    driver.finishAnimations();
    EXPECT_FALSE(fs::exists(root + "/alice/a.doc"));
    EXPECT_TRUE(fs::exists(root + "/alice"));
    EXPECT_TRUE(fs::exists(root + "/bob/b.doc"));
}

TEST_F(SpringBoardHomeTest, OnlyWebUpdateAddressesAreOpened)
{
    const std::vector<std::pair<std::string, bool>> cases = {{"http://127.0.0.1/app.apk", true},
        {"https://example.org/app", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"", false}, {"tel:123", false}};
    for (const auto& [url, opens] : cases) {
        Application::sharedApplication().reset();
        EXPECT_EQ(SpringBoardViewController::openUpdateAddress(url), opens) << url;
        EXPECT_EQ(Application::sharedApplication().openedURLs().size(), opens ? 1u : 0u) << url;
    }
}

TEST_F(SpringBoardHomeTest, MeMenuIconsOpenTheirScreens)
{
    std::vector<std::string> opened;
    for (const std::string name : {"PasswordSetViewController", "InfoSetViewController", "AboutNewViewController",
             "ChangeSkinViewController"})
        ScreenRegistry::shared().add(name, [&opened, name](const ScreenParams&) {
            opened.push_back(name);
            return std::make_shared<ViewController>();
        });
    auto home = std::make_shared<SpringBoardViewController>();
    home->setTabbarIndex(4);
    UiDriver driver = show(home);
    ASSERT_EQ(home->springView()->items().size(), 8u);
    // Each appearance rebuilds the grid: the items are looked up afresh.
    for (size_t i : {0u, 2u, 4u, 7u}) {
        ASSERT_TRUE(driver.tap(*home->springView()->items()[i]->button())) << i;
        driver.finishAnimations();
        home->dismissViewController(false);
        driver.finishAnimations();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"PasswordSetViewController", "InfoSetViewController",
                          "AboutNewViewController", "ChangeSkinViewController"}));
    ASSERT_TRUE(driver.tap(*home->springView()->items()[1]->button()));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "确定注销登录?");
}
