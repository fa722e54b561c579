#pragma once
// Every chat test starts like a fresh install: a new app home (and with it new
// user defaults and a new database), a signed-in login name, nothing recorded
// by the banner or the vibrator, and no community lookup or notice page hooked in.
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/NotificationBanner.h"
#include "platform/ui/SystemSound.h"

#include <gtest/gtest.h>

using namespace hs;

class ChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        platform::UserDefaults::standard().setString("login_name", "13800000001");
        platform::SystemSound::reset();
        IMClient::setCommunityLookup({});
        IMClient::setPushNoticePresenter({});
    }
    void TearDown() override
    {
        DatabaseQueue::shared().drain();
        platform::NotificationBanner::dismissAll();
        IMClient::setCommunityLookup({});
        IMClient::setPushNoticePresenter({});
        platform::RunLoop::main().discardPending();
        platform::RunLoop::main().useManualClock(false);
        platform::WallClock::clear();
        SDBManager::defaultDBManager().close();
        ServerConfig::reset();
    }
};
