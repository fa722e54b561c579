#pragma once
// The screen-test fixture with clean session counters for each shell test, and
// a helper that looks inside the root tab bar.
#include "shell/BadgeTabBarController.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/IMGoupInfo.h"
#include "core/Global.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "support/ScreenTest.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using namespace hs;

class ShellTest : public ScreenTest {
protected:
    // The home, user defaults, application and pending work are fresh per test
    // (ScreenTest and the UI driver's listener); the session counters are not.
    void SetUp() override { resetCounters(); }
    void TearDown() override { resetCounters(); }

    // A clean application, user defaults and counters again, within a test.
    static void reset()
    {
        platform::Application::sharedApplication().reset();
        platform::UserDefaults::standard().resetAll();
        resetCounters();
    }

    static void resetCounters()
    {
        Global& g = Global::shareInstance();
        for (std::string* count : {&g.jobmsg_count, &g.voice_homework_count, &g.notice_count,
                 &g.homework_count, &g.remark_count, &g.safemsg_count, &g.score_count})
            count->clear();
        g.czbs_count = g.tgjy_count = g.qkt_count = 0;
    }

    // `login` is signed in, with the chat group of a class among their contacts.
    static bool signInWithClassGroup(const std::string& login, const std::string& id, const std::string& name)
    {
        platform::UserDefaults::standard().setString("login_name", login);
        IMGoupInfo classGroup;
        classGroup.group_id = id;
        classGroup.group_name = name;
        ChatDB contacts;
        contacts.createDataBase();
        return contacts.saveContactGroup(classGroup, "group", login);
    }

    // The navigation stack of the selected tab.
    static std::shared_ptr<platform::NavigationController> selectedStack(const BadgeTabBarController& tabs)
    {
        return std::dynamic_pointer_cast<platform::NavigationController>(tabs.selectedViewController());
    }
};
