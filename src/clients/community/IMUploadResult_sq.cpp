/*
 * Copies two reply fields as text without a schema, so an incomplete reply still gives an object.
 */
#include "clients/community/IMUploadResult_sq.h"

#include "platform/foundation/Json.h"

namespace hs {

IMUploadResult_sq IMUploadResult_sq::fromDict(const platform::Json& dict)
{
    IMUploadResult_sq upload;
    upload.result = platform::jsonText(dict, "result");
    upload.desc = platform::jsonText(dict, "desc");
    return upload;
}

} // namespace hs
