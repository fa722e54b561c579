/*
 * Reads one list entry through a key-to-member table, leaving members without a key in the reply
 * absent.
 */
#include "clients/resources/StudyResInfo.h"

#include "clients/resources/ReplyTextFields.h"

namespace hs {

StudyResInfo StudyResInfo::fromDict(const platform::Json& dict)
{
    static const ReplyTextField<StudyResInfo> fields[] = {
        {"res_id", &StudyResInfo::res_id},
        {"res_name", &StudyResInfo::res_name},
        {"res_type", &StudyResInfo::res_type},
    };
    StudyResInfo info;
    // The table's length is deduced from the array, so adding a row needs no other change here.
    readReplyTextFields(dict, info, fields);
    return info;
}

} // namespace hs
