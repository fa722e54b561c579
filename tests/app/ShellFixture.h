#pragma once
// A clean user-defaults store, counters and application for each shell test,
// and helpers that look inside the root tab bar as the driver looks inside
// the platform's containers.
#include "app/BadgeTabBarController.h"
#include "core/Global.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using namespace hs;

class ShellTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        platform::Animator::finishAll();
        reset();
        platform::RunLoop::main().discardPending();
    }

    static void reset()
    {
        platform::Application::sharedApplication().reset();
        platform::UserDefaults::standard().resetAll();
        Global& g = Global::shareInstance();
        for (std::string* count : {&g.jobmsg_count, &g.voice_homework_count, &g.notice_count,
                 &g.homework_count, &g.remark_count, &g.safemsg_count, &g.score_count})
            count->clear();
        g.czbs_count = g.tgjy_count = g.qkt_count = 0;
    }

    // The navigation stack of the selected tab.
    static std::shared_ptr<platform::NavigationController> selectedStack(const BadgeTabBarController& tabs)
    {
        return std::dynamic_pointer_cast<platform::NavigationController>(tabs.selectedViewController());
    }
};
