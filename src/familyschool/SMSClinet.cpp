/*
 * Provides the one shared message client and its comment report, which is either refused locally
 * or sent as a service command.
 */
#include "familyschool/SMSClinet.h"

#include "core/ServerConfig.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

namespace hs {

SMSClinet& SMSClinet::sharedClient()
{
    static SMSClinet client;
    return client;
}

SMSClinet::SMSClinet() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

ServiceHttpClient::Ptr SMSClinet::report(
    const std::string& content, std::function<void(ServiceResult<platform::Json>)> done)
{
    if (content.empty()) {
        // Posted rather than called directly, so on the main thread the caller has the null return
        // value before done runs.
        platform::RunLoop::main().post([done = std::move(done)] {
            if (done)
                done(CallError::refused(platform::Json{{"result", 0}, {"desc", "缺少参数 content"}}));
        });
        return nullptr;
    }
    return call<platform::Json>(
        Command::service(kReportCommand, {{"content", content}}), ResultCheck::None, std::move(done));
}

} // namespace hs
