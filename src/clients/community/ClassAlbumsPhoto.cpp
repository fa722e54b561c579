/*
 * Reads one album photo from JSON: a schema normalises the whole object, nested source included,
 * and fromMapped then fills the fields without further checks. Raw replies enter through fromDict,
 * which stops at the first step when the schema refuses them.
 */
#include "clients/community/ClassAlbumsPhoto.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// Built on the first call and shared from then on. The nested source brings its own schema, so a
// source that fails its rules fails the whole photo. Only the caption may be absent.
const JsonMapper& ClassAlbumsPhoto::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("view_count")
                                                          .text("uid")
                                                          .text("url_tiny")
                                                          .text("caption", JsonMapper::Optional)
                                                          .integer("comment_count")
                                                          .text("aid")
                                                          .text("time")
                                                          .record("source", ClassAlbumsPhotoSource::schema())
                                                          .text("url_head")
                                                          .text("url_large")
                                                          .text("pid"));
    return mapper;
}

std::optional<ClassAlbumsPhoto> ClassAlbumsPhoto::fromDict(const platform::Json& dict, std::string* error)
{
    // The error pointer goes to the mapper as it came, null included, since null is the default of
    // this parameter.
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

ClassAlbumsPhoto ClassAlbumsPhoto::fromMapped(const platform::Json& mapped)
{
    ClassAlbumsPhoto record;
    // Integers are taken from the mapped value as long long and then narrowed to the int of the
    // field.
    record.view_count = static_cast<int>(mapped.at("view_count").get<long long>());
    record.uid = mapped.at("uid").get<std::string>();
    record.url_tiny = mapped.at("url_tiny").get<std::string>();
    record.caption = mapped.at("caption").get<std::string>();
    record.comment_count = static_cast<int>(mapped.at("comment_count").get<long long>());
    record.aid = mapped.at("aid").get<std::string>();
    record.time = mapped.at("time").get<std::string>();
    // The source goes through fromMapped, not fromDict, because the schema above has already
    // normalised it as part of the photo.
    record.source = ClassAlbumsPhotoSource::fromMapped(mapped.at("source"));
    record.url_head = mapped.at("url_head").get<std::string>();
    record.url_large = mapped.at("url_large").get<std::string>();
    record.pid = mapped.at("pid").get<std::string>();
    return record;
}

} // namespace hs
