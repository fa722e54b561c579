#include "support/ScreenTest.h"

#include "clients/classspace/UnreadCountSync.h"
#include "core/ClassSpaceImages.h"
#include "core/ServerConfig.h"
#include "screenkit/ScreenRegistry.h"
#include "shell/FeatureScreens.h"
#include "support/BuildPaths.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/LayoutCheck.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageLoader.h"
#include "support/MainLoopWait.h"

#include <filesystem>
#include <system_error>

using namespace platform;

ScreenTest::ScreenTest()
    : previousHome_(AppPaths::home()), home_(AppPaths::makeTemporaryHome()),
      previousNewsBase_(hs::ServerConfig::entry(hs::ServerConfig::kNewsBaseURL))
{
    AppPaths::setHome(home_);
    // Every test starts from the program's own screens, whatever an earlier one registered.
    hs::ScreenRegistry::shared().clear();
    hs::FeatureScreens::registerAll(hs::ScreenRegistry::shared());
    // No sign-in of an earlier test counts as this one's renewed token.
    hs::UnreadCountSync::reset();
    // Screens that reach the news server (the offers, the news home) find a closed
    // loopback port rather than the deployment's host; a test's own fake news
    // server, made after this, takes the entry over.
    hs::ServerConfig::setEntry(hs::ServerConfig::kNewsBaseURL, "http://127.0.0.1:9");
    // The same for the class space's user pictures, which older rows show.
    hs::ClassSpaceImages::setBaseAddress("http://127.0.0.1:9");
    // No picture of an earlier case is still being fetched: a load left out would
    // hold every screenshot's wait for pictures, and a load of the same address
    // here would join it and never end.
    EXPECT_EQ(
        RemoteImageLoader::sharedLoader().runningCount() + RemoteImageLoader::secondLoader().runningCount(),
        0u)
        << "picture loads left running by an earlier case";
}

ScreenTest::~ScreenTest()
{
    // The screens go first, so nothing they hold outlives the home it wrote to.
    window.reset();
    navigation.reset();
    AppPaths::setHome(previousHome_);
    hs::ServerConfig::setEntry(hs::ServerConfig::kNewsBaseURL, previousNewsBase_);
    hs::ClassSpaceImages::setBaseAddress("");
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

UiDriver ScreenTest::show(const ViewController::Ptr& screen)
{
    navigation = std::make_shared<NavigationController>(screen);
    return showRoot(navigation);
}

UiDriver ScreenTest::showRoot(const ViewController::Ptr& root)
{
    window = UiDriver::showInWindow(root);
    UiDriver driver(window);
    driver.layout();
    return driver;
}

std::string screenshotPath(const std::string& name)
{
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    return (folder / name).string();
}

void ScreenTest::saveScreenshot(const std::string& name)
{
    const std::string path = screenshotPath(name);
    // What a screen shows a moment after a load (a web view's page, once the
    // renderer process answered, and its pictures) is in the picture, as a
    // person would look; the walks' screenshots wait the same way.
    EXPECT_TRUE(MainLoopWait::until(
        "nothing awaited", [] { return platform::ScenarioRunner::awaitsNothing(); },
        [] {
            return std::to_string(platform::AwaitedAnswers::count()) + " answers awaited, "
                + std::to_string(platform::Image::backgroundDecodes()) + " pictures decoding";
        }));
    ui().runPending();
    ui().layout();
    ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2)) << path;
    // What fails every walk fails the shot too: a view cut by the window's
    // edge, a field typed under the keys, a message a person cannot see, a
    // text in its background's colour, a view cutting what it holds.
    for (const std::string& finding : platform::LayoutCheck::check(*window))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << name << ": " << finding;
    auto image = platform::Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 640);
}
