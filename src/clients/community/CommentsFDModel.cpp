/*
 * Reads a feed item's comment block, a number and a list of comments, by mapping the whole tree
 * once and then copying it element by element.
 */
#include "clients/community/CommentsFDModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& CommentsFDModel::schema()
{
    static const JsonMapper mapper
        = JsonMapper().integer("count").records("comment", CommentFDModel::schema());
    return mapper;
}

std::optional<CommentsFDModel> CommentsFDModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

CommentsFDModel CommentsFDModel::fromMapped(const platform::Json& mapped)
{
    CommentsFDModel record;
    // The number comes from the reply and is not compared with the list, so it may differ from
    // comment.size().
    record.count = static_cast<int>(mapped.at("count").get<long long>());
    for (const auto& element : mapped.at("comment"))
        record.comment.push_back(CommentFDModel::fromMapped(element));
    return record;
}

} // namespace hs
