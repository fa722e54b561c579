#pragma once
// One photo of a class or personal album.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/classspace/ClassAlbumsPhotoSource.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class ClassAlbumsPhoto {
public:
    int view_count = 0;
    std::string uid;
    std::string url_tiny;
    std::string caption; // optional
    int comment_count = 0;
    std::string aid;
    std::string time;
    ClassAlbumsPhotoSource source;
    std::string url_head;
    std::string url_large;
    std::string pid;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<ClassAlbumsPhoto> fromDict(const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static ClassAlbumsPhoto fromMapped(const platform::Json& mapped);
};

} // namespace hs
