/*
 * Copies a service reply into a record; without "result" that field stays default-constructed.
 */
#include "core/ResultMsg.h"

namespace hs {

ResultMsg ResultMsg::fromDict(const platform::Json& dict)
{
    ResultMsg r;
    if (const platform::Json* value = platform::jsonFind(dict, "result"))
        r.result = *value;
    r.desc = platform::jsonText(dict, "desc");
    return r;
}

} // namespace hs
