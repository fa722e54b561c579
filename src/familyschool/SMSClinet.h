#pragma once
// The family-school message client: service-terminal commands of the message
// boxes, sent with the stored service token.
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class SMSClinet : public ServiceHttpClient {
public:
    static constexpr const char* kReportCommand = "feedback";

    static SMSClinet& sharedClient();

    // "feedback" with "content": reports a comment. `done` gets the reply as it
    // came (the caller reads its "result"), or the failure. An empty content is
    // not sent: `done` gets a refusal at once, on the next turn of the loop.
    Ptr report(const std::string& content, std::function<void(ServiceResult<platform::Json>)> done);

private:
    SMSClinet();
};

} // namespace hs
