/*
 * Copies one comment row into a HomeworkComment, field by field, through a table of keys and
 * member pointers.
 */
#include "clients/voicehomework/HomeworkComment.h"

#include "platform/foundation/Json.h"

namespace hs {

HomeworkComment HomeworkComment::fromDict(const platform::Json& dict)
{
    HomeworkComment comment;
    // Each text member needs its row here; one left out would stay "" without any error.
    const std::pair<const char*, std::string HomeworkComment::*> fields[] = {
        {"replyid", &HomeworkComment::replyid},
        {"commentid", &HomeworkComment::commentid},
        {"replyusername", &HomeworkComment::replyusername},
        {"usertype", &HomeworkComment::usertype},
        {"replycontent", &HomeworkComment::replycontent},
        {"replytime", &HomeworkComment::replytime},
        {"user_avatar", &HomeworkComment::user_avatar},
    };
    for (const auto& [key, field] : fields)
        comment.*field = platform::jsonText(dict, key);
    return comment;
}

} // namespace hs
