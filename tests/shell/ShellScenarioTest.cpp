// The program's shell scenarios, run as the headless program runs them: the
// first launch through the guide to sign-in, and a signed-in launch through the
// five tabs and the skin chooser.
#include "ShellFixture.h"

#include "platform/foundation/AppPaths.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/ui/Window.h"
#include "shell/QLNAppDelegate.h"

#include <filesystem>

using namespace hs;

using namespace platform;

namespace {

class ShellScenarioDelegate : public QLNAppDelegate {
public:
    void LoginQLNorInterner() override { }
};

class ShellScenarioTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RunLoop::main().useManualClock(true);
        out = (std::filesystem::path(AppPaths::tmp()) / "shell-shots").string();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(out);
        RunLoop::main().useManualClock(false);
        ShellTest::TearDown();
    }
    ScenarioRunner::Result run(const std::string& name)
    {
        ScenarioRunner runner = launch();
        // The project's folder is the one that holds the resource folder.
        auto project = std::filesystem::path(HS_RESOURCE_DIR).parent_path();
        return runner.runFile((project / "tools/app/scenarios" / name).string());
    }
    ScenarioRunner launch()
    {
        // The shell alone: the background sign-in chain has no servers here.
        Application::sharedApplication().launch(std::make_shared<ShellScenarioDelegate>());
        Application::sharedApplication().keyWindow()->layoutIfNeeded();
        return ScenarioRunner(out);
    }
    std::string out;
};

TEST_F(ShellScenarioTest, FirstLaunchGoesThroughTheGuideToSignIn)
{
    auto result = run("shell.scenario");
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.screenshots.size(), 4u);
    EXPECT_FALSE(UserDefaults::standard().boolForKey("firstLaunch"));
}

TEST_F(ShellScenarioTest, SignedInLaunchShowsEachTabAndChangesTheSkin)
{
    auto& defaults = UserDefaults::standard();
    defaults.setBool("everLaunched", true);
    defaults.setBool("firstLaunch", false);
    defaults.setBool("KEY_ISLOGINED", true);
    // The program's own walk through the tabs signs in against the stand-in
    // service first; here the shell alone walks them as a signed-in user.
    auto result = launch().run("expect 活动\n"
                               "screenshot shell-10-activities.png\n"
                               "tap diz\n"
                               "screenshot shell-11-micro-campus.png\n"
                               "tap 空间\n"
                               "screenshot shell-12-space.png\n"
                               "tap 学习资源\n"
                               "screenshot shell-13-learning.png\n"
                               "tap 我\n"
                               "screenshot shell-14-me.png\n"
                               "tap 我\n"
                               "tap 主题设置\n"
                               "advance 1\n"
                               "expect 宝石蓝\n"
                               "tap 默认主题\n"
                               "screenshot shell-15-theme.png\n"
                               "tap #done\n"
                               "advance 1\n"
                               "screenshot shell-16-green-skin.png\n");
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.screenshots.size(), 7u);
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk3");
}

} // namespace
