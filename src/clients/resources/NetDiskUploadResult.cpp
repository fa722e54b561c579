/*
 * Copies an upload reply's two values as text, leaving it to the caller to judge the outcome.
 */
#include "clients/resources/NetDiskUploadResult.h"

#include "platform/foundation/Json.h"

namespace hs {

NetDiskUploadResult NetDiskUploadResult::fromDict(const platform::Json& dict)
{
    NetDiskUploadResult reply;
    reply.result = platform::jsonText(dict, "result");
    reply.desc = platform::jsonText(dict, "desc");
    return reply;
}

} // namespace hs
