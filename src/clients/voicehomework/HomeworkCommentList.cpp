/*
 * Builds the comment list reply, leaving the rows to the homeworkItems template shared with
 * HomeworkList.
 */
#include "clients/voicehomework/HomeworkCommentList.h"

namespace hs {

HomeworkCommentList HomeworkCommentList::fromDict(const platform::Json& dict)
{
    HomeworkCommentList list;
    list.result = platform::jsonText(dict, "result");
    // A missing desc becomes JSON null.
    list.desc = platform::jsonFind(dict, "desc") ? *platform::jsonFind(dict, "desc") : platform::Json();
    list.homeworkCommentList = homeworkItems<HomeworkComment>(dict);
    return list;
}

} // namespace hs
