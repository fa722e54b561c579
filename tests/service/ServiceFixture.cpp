#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <filesystem>

using namespace hs;
using platform::Json;

void ServiceFixture::SetUp()
{
    dataFolder_ = platform::AppPaths::makeTemporaryHome() + "/service-data";
    startService();
}

void ServiceFixture::TearDown()
{
    stopService();
    ServerConfig::reset();
    platform::WallClock::clear();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

void ServiceFixture::startService(double tokenLifetime)
{
    service_ = std::make_unique<service::StandInService>();
    service::ServiceOptions options;
    options.dataFolder = dataFolder_;
    options.tokenLifetime = tokenLifetime;
    options.quiet = true;
    std::string error;
    ASSERT_TRUE(service_->start(options, error)) << error;
    for (const auto& [name, value] : service_->entries())
        ServerConfig::setEntry(ServerConfig::indexOf(name), value);
}

void ServiceFixture::stopService()
{
    if (service_)
        service_->stop();
    service_.reset();
}

namespace {

Json run(const std::function<void(ServiceHttpClient::Success, ServiceHttpClient::Failure)>& start)
{
    auto reply = std::make_shared<Json>();
    MainLoopWait wait;
    auto done = wait.signal();
    start(
        [reply, done](const auto&, const Json& value) {
            *reply = value;
            done();
        },
        [reply, done](const auto&, const auto&) {
            *reply = Json{{"transport", "failed"}};
            done();
        });
    EXPECT_TRUE(wait.wait());
    return *reply;
}

} // namespace

Json ServiceFixture::terminal(
    const std::string& command, platform::FormFields fields, const std::string& token)
{
    ServiceHttpClient client(ServerConfig::kTerminalBaseURL, "text/plain");
    return run([&](auto success, auto failure) {
        client.postTerminalCommand(command, fields, token, success, failure);
    });
}

Json ServiceFixture::userCentre(
    const std::string& command, platform::FormFields fields, const std::string& token)
{
    ServiceHttpClient client(ServerConfig::kUserCenterBaseURL, "text/plain");
    return run([&](auto success, auto failure) {
        client.postUserCenterCommand(command, fields, token, true, success, failure);
    });
}

std::string ServiceFixture::signIn(const std::string& loginName, const std::string& password)
{
    const Json reply = terminal("login2",
        {{"username", loginName}, {"password", QLNEncrypt::QLNmd5(password)}, {"classid", "0"},
            {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
        "");
    return platform::jsonInt(reply, "result") == 1 ? platform::jsonText(reply, "access_token")
                                                   : std::string();
}

long long ServiceFixture::count(const std::string& sql)
{
    auto row = service_->context().store.queryOne(sql);
    return row ? service::number(*row, 0) : -1;
}

std::string ServiceFixture::rawExchange(int port, const std::string& request)
{
    namespace asio = boost::asio;
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    boost::system::error_code code;
    asio::write(socket, asio::buffer(request), code);
    socket.shutdown(asio::ip::tcp::socket::shutdown_send, code);
    std::string answer;
    asio::read(socket, asio::dynamic_buffer(answer), code);
    return answer;
}

int ServiceFixture::statusOf(const std::string& answer)
{
    return answer.size() > 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

std::string ServiceFixture::bodyOf(const std::string& answer)
{
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}
