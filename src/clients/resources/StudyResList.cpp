/*
 * Reads a getreslist reply in two steps: the text fields through a key-to-member table, then the
 * rows one by one in reply order.
 */
#include "clients/resources/StudyResList.h"

#include "clients/resources/ReplyTextFields.h"

namespace hs {

StudyResList StudyResList::fromDict(const platform::Json& dict)
{
    static const ReplyTextField<StudyResList> fields[] = {
        {"result", &StudyResList::result},
        {"desc", &StudyResList::desc},
    };
    StudyResList reply;
    readReplyTextFields(dict, reply, fields);
    // A reslist that is not an array leaves the list empty.
    if (const platform::Json* rows = platform::jsonFind(dict, "reslist"); rows && rows->is_array())
        for (const auto& row : *rows)
            reply.list.push_back(StudyResInfo::fromDict(row));
    return reply;
}

} // namespace hs
