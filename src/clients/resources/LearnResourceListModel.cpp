/*
 * Turns a list reply into a record in two passes: the schema first checks and normalises the JSON,
 * then fromMapped copies the result into typed fields. A reply the schema refuses never reaches
 * the copying pass.
 */
#include "clients/resources/LearnResourceListModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& LearnResourceListModel::schema()
{
    static const JsonMapper mapper
        = JsonMapper().integer("result").text("desc").records("obj", LearnResourceItem::schema());
    return mapper;
}

std::optional<LearnResourceListModel> LearnResourceListModel::fromDict(
    const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Expects the schema's output: at() throws on a missing key. The elements keep the reply's order,
// and an empty "obj" gives an empty list.
LearnResourceListModel LearnResourceListModel::fromMapped(const platform::Json& mapped)
{
    LearnResourceListModel record;
    record.result = static_cast<int>(mapped.at("result").get<long long>());
    record.desc = mapped.at("desc").get<std::string>();
    for (const auto& element : mapped.at("obj"))
        record.obj.push_back(LearnResourceItem::fromMapped(element));
    return record;
}

} // namespace hs
