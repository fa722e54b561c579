#pragma once
// Every test starts like a fresh install: a new app home, no signed-in user,
// no community token and the database manager closed.
#include "clients/community/CommunityClient.h"
#include "core/SDBManager.h"
#include "core/SNUser.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/CredentialStore.h"

#include <gtest/gtest.h>

using namespace hs;

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SNUser::waitForFileWrites();
        SDBManager::defaultDBManager().close();
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        SNUser::setCurrentUser(nullptr);
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
    }
    void TearDown() override
    {
        SNUser::waitForFileWrites();
        SDBManager::defaultDBManager().close();
    }

    // "A relaunch": both stores read their files again.
    static void relaunchStores()
    {
        platform::UserDefaults::standard().reload();
        platform::CredentialStore::standard().reload();
    }
};
