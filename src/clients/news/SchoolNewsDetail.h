#pragma once
// The reply of one school news item: result, description and the item (the
// list's first record) read as SchoolNewsList reads its page.
#include "clients/news/SchoolNewsDetailInfo.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class SchoolNewsDetail {
public:
    platform::Json result;
    std::string desc;
    std::vector<SchoolNewsDetailInfo> list;

    bool succeeded() const { return platform::describe(result) == "1"; }

    static SchoolNewsDetail fromDict(const platform::Json& dict);
};

} // namespace hs
