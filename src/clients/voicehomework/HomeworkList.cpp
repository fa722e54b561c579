/*
 * Turns a homeworklist reply into a HomeworkList whose records come from homeworkItems.
 */
#include "clients/voicehomework/HomeworkList.h"

namespace hs {

HomeworkList HomeworkList::fromDict(const platform::Json& dict)
{
    HomeworkList list;
    list.result = platform::jsonText(dict, "result");
    // Without a desc the field holds JSON null.
    list.desc = platform::jsonFind(dict, "desc") ? *platform::jsonFind(dict, "desc") : platform::Json();
    list.homeworkList = homeworkItems<HomeworkEntity>(dict);
    return list;
}

} // namespace hs
