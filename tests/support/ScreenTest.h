#pragma once
// The fixture of screen tests: a fresh app home (and with it empty user
// defaults), the fake service terminal and user centre that the server table
// points at, and the UI driver on a window that shows the screen under test
// inside a navigation controller.
//
//   class NoticeListTest : public ScreenTest { };
//   TEST_F(NoticeListTest, ShowsThePage) {
//       terminal.on("getnotices", {{"result", "1"}, {"list", ...}});
//       auto screen = std::make_shared<NoticeListVC>();
//       UiDriver ui = show(screen);
//       ...
//   }
//
// What a test leaves behind (timers and posted tasks, alerts and sheets,
// overlays, animations, the key window, a manual clock) is dropped by the UI
// driver's listener after every test, so fixtures do not repeat it.
#include "support/FakeCommandServer.h"
#include "support/UiDriver.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Where a test's screenshot goes: <build>/screenshots/<name> (the folder made).
std::string screenshotPath(const std::string& name);

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest();
    ~ScreenTest() override;

    // Shows `screen` as the root of a navigation controller in a key window
    // (the run loop on its manual clock) and returns a driver for it.
    UiDriver show(const platform::ViewController::Ptr& screen);
    // Shows a screen that is its own container (a tab bar, a navigation stack).
    UiDriver showRoot(const platform::ViewController::Ptr& root);
    UiDriver ui() const { return UiDriver(window); }
    // Lays the window out and saves it at twice its size under screenshotPath(name).
    void saveScreenshot(const std::string& name);

    testsupport::FakeServiceTerminal terminal;
    testsupport::FakeUserCenter userCenter;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;

private:
    std::string previousHome_;
    std::string home_;
    std::string previousNewsBase_;
};
