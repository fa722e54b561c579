#pragma once
// The video server's list reply: its "code" and one VideoInfo per element of
// "msg", in order. A "msg" that is missing, null or no list gives an empty
// list; elements that are no objects are left out.
#include "clients/resources/VideoInfo.h"

#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class VideoList {
public:
    std::optional<std::string> code;
    std::vector<VideoInfo> list;

    static VideoList fromDict(const platform::Json& dict);
};

} // namespace hs
