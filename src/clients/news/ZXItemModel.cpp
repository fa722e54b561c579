/*
 * Reads a page of entries in one pass: the page's schema nests the one of ZXItem, so a single
 * map() call checks the page and its entries together.
 */
#include "clients/news/ZXItemModel.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

std::optional<ZXItemModel> ZXItemModel::fromDict(const platform::Json& dict)
{
    static const platform::JsonMapper schema
        = platform::JsonMapper().integer("result").text("desc").records("msglist", ZXItem::schema());
    auto mapped = schema.map(dict);
    if (!mapped)
        return std::nullopt;
    ZXItemModel model;
    model.result = static_cast<int>((*mapped)["result"].get<long long>());
    model.desc = (*mapped)["desc"].get<std::string>();
    // Already normalised by the nested schema, so fromMapped is enough; an empty list gives an
    // empty msglist.
    for (const auto& entry : (*mapped)["msglist"])
        model.msglist.push_back(ZXItem::fromMapped(entry));
    return model;
}

} // namespace hs
