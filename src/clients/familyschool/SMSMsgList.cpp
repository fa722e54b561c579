/*
 * Reads a box page by looking up three keys and handing each "msglist" entry to SMSMsg::fromDict.
 */
#include "clients/familyschool/SMSMsgList.h"

#include <nlohmann/json.hpp>

namespace hs {

SMSMsgList SMSMsgList::fromDict(const platform::Json& dict)
{
    SMSMsgList page;
    const platform::Json* result = platform::jsonFind(dict, "result");
    // A JSON null is skipped here, so it leaves the result unset just as an absent key does.
    if (result && !result->is_null())
        page.result = platform::describe(result);
    if (const platform::Json* desc = platform::jsonFind(dict, "desc"))
        page.desc = *desc;
    const platform::Json* list = platform::jsonFind(dict, "msglist");
    if (list && list->is_array())
        for (const auto& entry : *list)
            page.msgList.push_back(SMSMsg::fromDict(entry));
    return page;
}

} // namespace hs
