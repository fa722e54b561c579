/*
 * Reads one position report of a child, checking it against the schema before copying it out. Only
 * the three child fields are required, so a report without coordinates or dates is still a record.
 * Coordinates and dates stay text throughout; nothing here parses them or checks their range.
 */
#include "clients/community/PositionModel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& PositionModel::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("child_id")
                                                          .text("child_dn")
                                                          .text("child_name")
                                                          .text("latitude", JsonMapper::Optional)
                                                          .text("longtitude", JsonMapper::Optional)
                                                          .text("createDate", JsonMapper::Optional)
                                                          .text("reportDate", JsonMapper::Optional));
    return mapper;
}

std::optional<PositionModel> PositionModel::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

PositionModel PositionModel::fromMapped(const platform::Json& mapped)
{
    PositionModel record;
    record.child_id = static_cast<int>(mapped.at("child_id").get<long long>());
    record.child_dn = mapped.at("child_dn").get<std::string>();
    record.child_name = mapped.at("child_name").get<std::string>();
    // This and the next three fields are optional, yet they are read as directly as the required
    // ones. That relies on the mapper leaving a string under each key even when the reply had
    // none, so a caller must hand in the mapper's output and not the raw reply.
    record.latitude = mapped.at("latitude").get<std::string>();
    record.longtitude = mapped.at("longtitude").get<std::string>();
    record.createDate = mapped.at("createDate").get<std::string>();
    record.reportDate = mapped.at("reportDate").get<std::string>();
    return record;
}

} // namespace hs
