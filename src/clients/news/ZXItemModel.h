#pragma once
// One page of a topic's article entries ("gettopicinfolist"), read by the
// mapper: "result", "desc" and "msglist" are required, and one entry the
// mapper refuses refuses the page.
#include "clients/news/ZXItem.h"

#include <optional>
#include <vector>

namespace hs {

class ZXItemModel {
public:
    int result = 0;
    std::string desc;
    std::vector<ZXItem> msglist;

    static std::optional<ZXItemModel> fromDict(const platform::Json& dict);
};

} // namespace hs
