#include "core/MyHttpRequest.h"

#include "core/ServerConfig.h"

namespace hs {

MyHttpRequest& MyHttpRequest::sharedClient()
{
    static MyHttpRequest client;
    return client;
}

MyHttpRequest::MyHttpRequest() : ServiceHttpClient(ServerConfig::kUserCenterBaseURL, "application/json") { }

void MyHttpRequest::GetLiuliang(const std::string& phone, Success success, Fail fail)
{
    send("getFreefunInfo", {{"dn", phone}}, std::move(success), std::move(fail));
}

void MyHttpRequest::GetOrder(const std::string& phone, const std::string& funcode, Success success, Fail fail)
{
    send("addPayOrder", {{"phone", phone}, {"funcode", funcode}, {"isOrder", "1"}}, std::move(success),
        std::move(fail));
}

void MyHttpRequest::send(
    const std::string& commandType, platform::FormFields parameters, Success success, Fail fail)
{
    postUserCenterCommand(
        commandType, std::move(parameters), ServiceEnvelope::storedServiceToken(), false,
        [success = std::move(success)](const Ptr&, const platform::Json& reply) {
            if (success)
                success(reply, reply);
        },
        [fail = std::move(fail)](const Ptr&, const platform::NetError& error) {
            if (fail)
                fail(error);
        });
}

} // namespace hs
