#pragma once
// A second-generation page of a post's comments ("getdiscusscommentlist",
// fromDict) or of its forwards ("getdiscussreforwardlist", fromForwardDict).
#include "clients/discussion/TalkCommentInfo.h"
#include "clients/discussion/TalkForwardCommentInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class TalkCommentList {
public:
    std::vector<TalkCommentInfo> comments;
    std::vector<TalkForwardCommentInfo> forwards;

    static TalkCommentList fromDict(const platform::Json& dict);
    static TalkCommentList fromForwardDict(const platform::Json& dict);
};

} // namespace hs
