#pragma once
// A window whose screen holds the widget under test, the keyboard put down
// after each test, and a log that the widgets' delegates write into.
#include "support/UiDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct InputBarsTest : testing::Test {
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<UiDriver> ui;
    platform::Keyboard& keyboard = platform::Keyboard::sharedKeyboard();

    // Puts the views on the screen and shows it.
    void show(std::initializer_list<platform::View::Ptr> views)
    {
        for (auto& v : views)
            screen->view()->addSubview(v);
        window = UiDriver::showInWindow(screen);
        ui = std::make_unique<UiDriver>(window);
        ui->layout();
    }
    void TearDown() override
    {
        keyboard.reset();
        platform::RunLoop::main().discardPending();
    }
};

// The calls a delegate received, in order.
struct CallLog {
    std::vector<std::string> calls;
    void add(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> take()
    {
        auto out = std::move(calls);
        calls.clear();
        return out;
    }
};
