#pragma once
// The picture upload of both discussion generations ("discusspic"): the
// picture as one JPEG file part "fileupload", the command's own values and the
// envelope in the query. `done` gets the reply's JSON (null when the body is
// no JSON) or the transport error.
#include "core/ServiceHttpClient.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace hs {

struct DiscussionPictureFile {
    const char* fileName;
    const char* contentType;
    double quality;
};

class DiscussionUpload {
public:
    static constexpr const char* kCommand = "discusspic";
    static constexpr const char* kPart = "fileupload";

    static ServiceHttpClient::Ptr post(ServiceHttpClient& client, const platform::QueryItems& values,
        const platform::ImagePtr& picture, const DiscussionPictureFile& file,
        std::function<void(ServiceResult<platform::Json>)> done);
};

} // namespace hs
