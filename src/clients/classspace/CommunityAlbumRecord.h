#pragma once
// The fields of one album on the community platform, shared by the class and
// the personal album records, which differ only in whether "location" must be
// there. A "description" is accepted and not kept.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace platform {
class JsonMapper;
}

namespace hs {

struct CommunityAlbumRecord {
    int aid = 0;
    std::string uid;
    std::string name;
    std::string url; // optional
    std::string create_time;
    std::string upload_time;
    std::string location;
    int size = 0;
    int comment_count = 0;
    int remote_id = 0;
    std::string ownername;

protected:
    static platform::JsonMapper albumSchema(bool locationRequired);
    // From a value the schema has already normalised.
    void readMapped(const platform::Json& mapped);
};

} // namespace hs
