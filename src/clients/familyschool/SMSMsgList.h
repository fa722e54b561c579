#pragma once
// A page of a message box, also the reply of the delete commands.
#include "clients/familyschool/SMSMsg.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class SMSMsgList {
public:
    // "result" as decimal text ("1" is success, whether sent as number or text);
    // nothing when the reply has none.
    std::optional<std::string> result;
    platform::Json desc; // as sent
    std::vector<SMSMsg> msgList; // reply order; empty when "msglist" is missing, null or no list

    static SMSMsgList fromDict(const platform::Json& dict);
};

} // namespace hs
