#pragma once
// The reply of "homework_replylist": its result and description, and the
// comments in reply order (none when "msglist" is missing, null or no list).
#include "clients/voicehomework/HomeworkComment.h"
#include "clients/voicehomework/HomeworkList.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class HomeworkCommentList {
public:
    std::string result; // "%@" form
    platform::Json desc; // as sent
    std::vector<HomeworkComment> homeworkCommentList;

    static HomeworkCommentList fromDict(const platform::Json& dict);
};

} // namespace hs
