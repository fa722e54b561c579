/*
 * Sends the two data-plan commands to the user centre through one shared client. The public calls
 * only build their form fields; send() adds the stored service token and routes the outcome to one
 * of the two callbacks.
 */
#include "core/MyHttpRequest.h"

#include "core/ServerConfig.h"

namespace hs {

MyHttpRequest& MyHttpRequest::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static MyHttpRequest& client = *new MyHttpRequest;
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
    // The data-plan replies carry "ret", not "result": the caller judges them.
    call<platform::Json>(
        Command::userCenter(commandType, std::move(parameters), ServiceEnvelope::storedServiceToken(), false),
        ResultCheck::None,
        [success = std::move(success), fail = std::move(fail)](ServiceResult<platform::Json> result) {
            // Only a call that fails as such ends in `fail`; with no result check, a reply that
            // reports a refusal in "ret" still goes to `success`.
            if (!result) {
                // Either callback may be left empty, and calling an empty std::function would
                // throw.
                if (fail)
                    fail(result.error().netError);
            } else if (success) {
                success(result.value(), result.value());
            }
        });
}

} // namespace hs
