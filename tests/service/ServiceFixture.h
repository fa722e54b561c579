#pragma once
// Starts the stand-in service in the test process on free ports, over a fresh
// data folder, and points the server table at it.
#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "server/StandInService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (again) on the fixture's data folder.
    void startService(double tokenLifetime = 3600);
    void stopService();

    // The reply of a terminal or user-centre command, sent as the program's clients send them.
    platform::Json terminal(
        const std::string& command, platform::FormFields fields, const std::string& token);
    platform::Json userCentre(
        const std::string& command, platform::FormFields fields, const std::string& token);
    // "login2" of a seeded account with the demo password; the token ("" when refused).
    std::string signIn(const std::string& loginName, const std::string& password = "123456");
    long long count(const std::string& sql);

    // One raw HTTP exchange with a port of the service: the whole answer as text.
    static std::string rawExchange(int port, const std::string& request);
    static int statusOf(const std::string& answer);
    static std::string bodyOf(const std::string& answer);

    std::string dataFolder_;
    std::unique_ptr<hs::service::StandInService> service_;
};
