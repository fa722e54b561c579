#pragma once
// The order details of one subscribed service; "boss_code" is the service code
// an unsubscription sends.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class DetailOfMyOrderModel {
public:
    std::string appName;
    std::string boss_fee;
    std::string state;
    std::string boss_code;

    static DetailOfMyOrderModel fromDict(const platform::Json& dict);
};

} // namespace hs
