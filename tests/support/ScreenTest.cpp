#include "support/ScreenTest.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <system_error>

using namespace platform;

ScreenTest::ScreenTest() : previousHome_(AppPaths::home()), home_(AppPaths::makeTemporaryHome())
{
    AppPaths::setHome(home_);
}

ScreenTest::~ScreenTest()
{
    // The screens go first, so nothing they hold outlives the home it wrote to.
    window.reset();
    navigation.reset();
    AppPaths::setHome(previousHome_);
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
