#pragma once
// The news server's topic list ("gettopiclist"), read by the mapper: "result",
// "desc" and "msglist" required.
#include "clients/news/NewsItem.h"

#include <optional>
#include <vector>

namespace hs {

class NewsTableModel {
public:
    int result = 0;
    std::string desc;
    std::vector<NewsItem> msglist;

    static std::optional<NewsTableModel> fromDict(const platform::Json& dict);
};

} // namespace hs
