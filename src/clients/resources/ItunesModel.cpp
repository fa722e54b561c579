/*
 * Reads the whole lookup reply with one map() call, the schema of ItunesItem nested in its own,
 * and then copies the normalised elements in order.
 */
#include "clients/resources/ItunesModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& ItunesModel::schema()
{
    static const JsonMapper mapper
        = JsonMapper().integer("resultCount").records("results", ItunesItem::schema());
    return mapper;
}

std::optional<ItunesModel> ItunesModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    ItunesModel model;
    // Taken as the reply reports it and not compared with the number of results.
    model.resultCount = static_cast<int>(mapped->at("resultCount").get<long long>());
    for (const auto& element : mapped->at("results"))
        model.results.push_back(ItunesItem::fromMapped(element));
    return model;
}

} // namespace hs
