#pragma once
// One voice homework of the list: sixteen texts, each read from the reply key of
// the same name. A missing or null key reads as ""; a number reads as its text.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class HomeworkEntity {
public:
    std::string commentcount;
    std::string imgurl; // the photo's address; "" when none
    std::string messagecontent;
    std::string msgcontent; // the text shown in the row
    std::string msgid;
    std::string picfilename;
    std::string receivename;
    std::string recivclassid;
    std::string recivid;
    std::string recodetime; // the recording's length as sent ("12.30s")
    std::string sendid; // the sender's service user id
    std::string sendmode;
    std::string sendtime;
    std::string user_avatar;
    std::string username;
    std::string voideurl; // the voice file's address; "" when none

    static HomeworkEntity fromDict(const platform::Json& dict);
};

} // namespace hs
