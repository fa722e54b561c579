#pragma once
// A first-generation page of comments ("getdiscusscommentlist").
#include "clients/discussion/TwitterCommentInfo.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class TwitterCommentList {
public:
    std::string result; // "%@" form
    std::string desc;
    std::vector<TwitterCommentInfo> twitterCommentList;

    static TwitterCommentList fromDict(const platform::Json& dict);
};

} // namespace hs
