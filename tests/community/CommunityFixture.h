#pragma once
// A fresh app home, the community client with no token, no user and an empty
// community-id table, and a fake community platform the server table points at.
#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <optional>

using namespace hs;
using platform::Json;

class CommunityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        client().setAccess_token(std::nullopt);
        client().setUserInfo(std::nullopt);
        client().forgetCommunityIds(); // the process-wide table an earlier case filled
    }
    void TearDown() override
    {
        client().setAccess_token(std::nullopt);
        client().setUserInfo(std::nullopt);
        platform::RunLoop::main().discardPending();
    }

    static CommunityClient& client() { return CommunityClient::sharedClient(); }

    // Signed in as `userId` with `token`, as far as the client and the fake know.
    void signedInAs(const std::string& token, const std::string& userId)
    {
        client().setAccess_token(token);
        CommunityUserInfo user;
        user.id = userId;
        client().setUserInfo(user);
        community.setToken(token, userId);
    }

    // Runs one call and waits for its result on the main loop.
    template<class T, class Start>
    static std::optional<ServiceResult<T>> run(Start start)
    {
        auto result = std::make_shared<std::optional<ServiceResult<T>>>();
        MainLoopWait wait;
        auto done = wait.signal();
        start([result, done](ServiceResult<T> value) {
            result->emplace(std::move(value));
            done();
        });
        EXPECT_TRUE(wait.wait()) << "no result came";
        return *result;
    }

    static platform::ImagePtr picture()
    {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 200);
        return platform::Image::fromPixels(8, 8, std::move(rgba));
    }

    testsupport::FakeCommunityServer community;
};

// A complete "/api/account.getLoggedInUser" reply with two classes.
inline Json communityUserReply()
{
    auto clazz = [](const std::string& id, const std::string& name) {
        return Json{{"id", id}, {"css_style", ""}, {"type", 1}, {"available_space", 1024},
            {"province_add", "浙江"}, {"grade_name", "一年级"}, {"template_id", 1}, {"qln_flag", 1},
            {"display_order", 0}, {"create_at", "2026-09-01 08:00:00"}, {"name", name}, {"remote_id", 101},
            {"school",
                {{"name", "阳光实验小学"}, {"id", "1"}, {"type", 1}, {"province_add", "浙江"},
                    {"remote_id", "1"}, {"city_name", "杭州"}}}};
    };
    return {{"type", 3}, {"id", "3001"}, {"profile_url", "http://host/avatar/3001/big"}, {"sex", "女"},
        {"clazz", {clazz("101", "一(1)班"), clazz("102", "二(2)班")}}, {"province_add", "浙江"},
        {"login_name", "parent01"}, {"name", "李小明家长"}, {"remote_id", "3001"}, {"nickname", "小明妈妈"},
        {"tel", "13900000011"}, {"dn", "13900000011"}};
}
