/*
 * Converts one resource's JSON into a typed record. The schema lists the expected keys and their
 * kinds, the mapper applies it to the raw reply, and fromMapped copies the normalised values into
 * the fields. fromDict runs both steps for a lone object, while an enclosing record can embed the
 * schema in its own and call fromMapped directly. The key names in the schema and in fromMapped
 * have to stay in step.
 */
#include "clients/resources/ResourceObj.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonMapper.h"

namespace hs {

using platform::JsonMapper;

// Built once, on the first call; C++ makes that initialisation of a local static safe when several
// threads arrive together. A new field needs an entry here as well as a line in fromMapped.
const JsonMapper& ResourceObj::schema()
{
    // Never destroyed: a reply may still be read on the reply queue while the process exits.
    static const JsonMapper& mapper = *new JsonMapper(JsonMapper()
                                                          .integer("id")
                                                          .integer("res_id")
                                                          .integer("view_count")
                                                          .integer("down_count")
                                                          .text("grade")
                                                          .text("subject")
                                                          .text("res_size")
                                                          .text("version")
                                                          .text("res_url")
                                                          .text("res_info")
                                                          .text("res_type")
                                                          .text("remote_download_path")
                                                          .text("res_name")
                                                          .text("upload_time"));
    return mapper;
}

std::optional<ResourceObj> ResourceObj::fromDict(const platform::Json& dict, std::string* error)
{
    // On refusal the mapper has already filled in the caller's error text, so only the empty
    // result is left to return.
    auto mapped = schema().map(dict, error);
    if (!mapped)
        return std::nullopt;
    return fromMapped(*mapped);
}

// Does no checking of its own: a key absent from the mapped value makes at() throw, so raw replies
// go through fromDict. Integers are read as long long and then narrowed to the int fields.
ResourceObj ResourceObj::fromMapped(const platform::Json& mapped)
{
    ResourceObj record;
    record.id = static_cast<int>(mapped.at("id").get<long long>());
    record.res_id = static_cast<int>(mapped.at("res_id").get<long long>());
    record.view_count = static_cast<int>(mapped.at("view_count").get<long long>());
    record.down_count = static_cast<int>(mapped.at("down_count").get<long long>());
    record.grade = mapped.at("grade").get<std::string>();
    record.subject = mapped.at("subject").get<std::string>();
    record.res_size = mapped.at("res_size").get<std::string>();
    record.version = mapped.at("version").get<std::string>();
    record.res_url = mapped.at("res_url").get<std::string>();
    record.res_info = mapped.at("res_info").get<std::string>();
    record.res_type = mapped.at("res_type").get<std::string>();
    record.remote_download_path = mapped.at("remote_download_path").get<std::string>();
    record.res_name = mapped.at("res_name").get<std::string>();
    record.upload_time = mapped.at("upload_time").get<std::string>();
    return record;
}

} // namespace hs
