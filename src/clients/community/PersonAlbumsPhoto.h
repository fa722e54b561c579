#pragma once
// The second reading of an album photo: the keys of `ClassAlbumsPhoto`, with the
// user, album and photo ids as integers and every key required (the caption and
// both fields of the source too). Built by
// `CommunityClient::getPhotoAlbumsPersonPictureList`.
// Read by the JSON-to-object mapper: keys are the field names; a required field
// that is missing, null or does not convert yields no record.
#include "clients/community/PersonAlbumsPhotoSource.h"
#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

class PersonAlbumsPhoto {
public:
    int view_count = 0;
    int uid = 0;
    std::string url_tiny;
    std::string caption;
    int comment_count = 0;
    int aid = 0;
    std::string time;
    PersonAlbumsPhotoSource source;
    std::string url_head;
    std::string url_large;
    int pid = 0;

    static const platform::JsonMapper& schema();
    // Nothing when a required field fails; `error` then names it.
    static std::optional<PersonAlbumsPhoto> fromDict(
        const platform::Json& dict, std::string* error = nullptr);
    // From a value the schema has already normalised.
    static PersonAlbumsPhoto fromMapped(const platform::Json& mapped);
};

} // namespace hs
