/*
 * Converts one album photo in two passes: the schema checks the eleven keys, the nested source
 * among them, and only a complete result is copied into a record. There is no partial photo, so a
 * single null caption is enough to yield nothing. A key read in the copy has to be in the schema
 * as well, since the copy does not test for presence.
 */
#include "clients/community/PersonAlbumsPhoto.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

const JsonMapper& PersonAlbumsPhoto::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("view_count")
                                                          .integer("uid")
                                                          .text("url_tiny")
                                                          .text("caption")
                                                          .integer("comment_count")
                                                          .integer("aid")
                                                          .text("time")
                                                          .record("source", PersonAlbumsPhotoSource::schema())
                                                          .text("url_head")
                                                          .text("url_large")
                                                          .integer("pid"));
    return mapper;
}

// A caller that passes no error string learns only that the photo failed, not which field was the
// cause.
std::optional<PersonAlbumsPhoto> PersonAlbumsPhoto::fromDict(const platform::Json& dict, std::string* error)
{
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

PersonAlbumsPhoto PersonAlbumsPhoto::fromMapped(const platform::Json& mapped)
{
    // Shared by the five counts and ids: the value is taken as long long and narrowed to the int
    // of the field. The lambda refers to the parameter and is used only within this call.
    const auto integer = [&](const char* key) { return static_cast<int>(mapped.at(key).get<long long>()); };
    PersonAlbumsPhoto record;
    record.view_count = integer("view_count");
    record.uid = integer("uid");
    record.url_tiny = mapped.at("url_tiny").get<std::string>();
    record.caption = mapped.at("caption").get<std::string>();
    record.comment_count = integer("comment_count");
    record.aid = integer("aid");
    record.time = mapped.at("time").get<std::string>();
    record.source = PersonAlbumsPhotoSource::fromMapped(mapped.at("source"));
    record.url_head = mapped.at("url_head").get<std::string>();
    record.url_large = mapped.at("url_large").get<std::string>();
    record.pid = integer("pid");
    return record;
}

} // namespace hs
