#pragma once
// A second-generation page of posts ("getdiscusslist"); the client refuses a
// reply whose result is not 1, so a page here is an accepted one.
#include "clients/discussion/TalkInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class TalkList {
public:
    std::vector<TalkInfo> list;

    static TalkList fromDict(const platform::Json& dict);
};

} // namespace hs
