/*
 * Maps a whole likes reply in one go, its entries through PraiseClassModel::schema(), and then
 * copies the mapped values into a typed record.
 */
#include "clients/addressbook/PraiseNumberModel.h"

#include "platform/foundation/JsonMapper.h"

#include <nlohmann/json.hpp>

namespace hs {

std::optional<PraiseNumberModel> PraiseNumberModel::fromDict(const platform::Json& dict)
{
    static const platform::JsonMapper mapper
        = platform::JsonMapper().text("result").text("desc").records("msglist", PraiseClassModel::schema());
    auto mapped = mapper.map(dict);
    // This must come before the lookups below, which dereference the mapped value.
    if (!mapped)
        return std::nullopt;
    PraiseNumberModel model;
    model.result = (*mapped)["result"].get<std::string>();
    model.desc = (*mapped)["desc"].get<std::string>();
    for (const auto& entry : (*mapped)["msglist"])
        model.msglist.push_back(PraiseClassModel::fromMapped(entry));
    return model;
}

} // namespace hs
