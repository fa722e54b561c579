#pragma once
// A first-generation page of posts ("getdiscusslist"): result, description and
// the posts in reply order.
#include "clients/discussion/TwiterInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class TwiterList {
public:
    std::string result; // "%@" form
    std::string desc;
    std::vector<TwiterInfo> twiterList; // "msglist"

    static TwiterList fromDict(const platform::Json& dict);
};

} // namespace hs
