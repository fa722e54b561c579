// The program's shell scenarios, run as the headless program runs them: the
// first launch through the guide to sign-in, and a signed-in launch through the
// five tabs and the skin chooser.
#include "ShellFixture.h"

#include "shell/QLNAppDelegate.h"
#include "platform/foundation/AppPaths.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/ui/Window.h"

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
        // The shell alone: the background sign-in chain has no servers here.
        Application::sharedApplication().launch(std::make_shared<ShellScenarioDelegate>());
        Application::sharedApplication().keyWindow()->layoutIfNeeded();
        ScenarioRunner runner(out);
        // The project's folder is the one that holds the resource folder.
        auto project = std::filesystem::path(HS_RESOURCE_DIR).parent_path();
        return runner.runFile((project / "tools/app/scenarios" / name).string());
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
    auto result = run("shell-tabs.scenario");
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.screenshots.size(), 7u);
    EXPECT_EQ(defaults.stringForKey("skin_title"), "iOS7NavBk3");
}

} // namespace
