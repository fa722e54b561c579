#pragma once
// The data-plan client: asks the user centre for the user's free data-plan
// information and orders a plan, with the service token's envelope.
#include "core/ServiceHttpClient.h"

#include <functional>

namespace hs {

class MyHttpRequest : public ServiceHttpClient {
public:
    // Success receives the reply twice (the same value as both arguments).
    using Success = std::function<void(const platform::Json& reply, const platform::Json& sameReply)>;
    using Fail = std::function<void(const platform::NetError& error)>;

    static MyHttpRequest& sharedClient();

    // "getFreefunInfo" with "dn" = the phone number.
    void GetLiuliang(const std::string& phone, Success success, Fail fail);
    // "addPayOrder" with "phone", "funcode" and "isOrder" = "1".
    void GetOrder(const std::string& phone, const std::string& funcode, Success success, Fail fail);

private:
    MyHttpRequest();
    void send(const std::string& commandType, platform::FormFields parameters, Success success, Fail fail);
};

} // namespace hs
