/*
 * Reads the upload reply's three texts, handing the reply to jsonText as it came, with no check
 * for an object first.
 */
#include "clients/account/IMUploadResult.h"

#include "platform/foundation/Json.h"

namespace hs {

IMUploadResult IMUploadResult::fromDict(const platform::Json& dict)
{
    IMUploadResult upload;
    upload.result = platform::jsonText(dict, "result");
    upload.desc = platform::jsonText(dict, "desc");
    upload.description = platform::jsonText(dict, "description");
    return upload;
}

} // namespace hs
