/*
 * Checks a whole topic list in one mapping and gives nothing when the mapper refuses it.
 */
#include "clients/news/NewsTableModel.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

std::optional<NewsTableModel> NewsTableModel::fromDict(const platform::Json& dict)
{
    // Built once, on the first call, with the item schema nested under "msglist".
    static const platform::JsonMapper schema
        = platform::JsonMapper().integer("result").text("desc").records("msglist", NewsItem::schema());
    auto mapped = schema.map(dict);
    if (!mapped)
        return std::nullopt;
    NewsTableModel model;
    model.result = static_cast<int>((*mapped)["result"].get<long long>());
    model.desc = (*mapped)["desc"].get<std::string>();
    // The entries were mapped along with the list, so they skip NewsItem::fromDict.
    for (const auto& entry : (*mapped)["msglist"])
        model.msglist.push_back(NewsItem::fromMapped(entry));
    return model;
}

} // namespace hs
