#pragma once
// The unread counts of "getnoticenum" as a plain record: every value as sent.
#include "platform/foundation/Json.h"

namespace hs {

class NoticeNum {
public:
    platform::Json result;
    platform::Json desc;
    platform::Json homemsg_count;
    platform::Json jobmsg_count;
    platform::Json safemsg_count;
    platform::Json notice_count;
    platform::Json homework_count;
    platform::Json score_count;
    platform::Json remark_count;

    // A missing key leaves its field null.
    static NoticeNum fromDict(const platform::Json& dict);
};

} // namespace hs
