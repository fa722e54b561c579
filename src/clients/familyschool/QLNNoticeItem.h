#pragma once
// The unread counts as a record of nine texts, filled key by key from a reply
// dictionary. A key without a field is logged ("forUndefinedKey:<key>") and
// otherwise ignored. No client produces it yet.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class QLNNoticeItem {
public:
    std::string result;
    std::string desc;
    std::string homemsg_count;
    std::string jobmsg_count;
    std::string safemsg_count;
    std::string notice_count;
    std::string homework_count;
    std::string score_count;
    std::string remark_count;

    // Values in their text form (numbers as "%@"); null and absent leave "".
    // Anything but a dictionary gives an empty record.
    static QLNNoticeItem fromDict(const platform::Json& dict);
};

} // namespace hs
