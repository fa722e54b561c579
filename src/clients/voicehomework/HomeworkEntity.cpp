/*
 * Copies one homework row into a HomeworkEntity by looping over a table that pairs each reply key
 * with a member pointer.
 */
#include "clients/voicehomework/HomeworkEntity.h"

#include "platform/foundation/Json.h"

namespace hs {

HomeworkEntity HomeworkEntity::fromDict(const platform::Json& dict)
{
    HomeworkEntity entity;
    // Key and member share their spelling, odd names such as voideurl and recodetime included; a
    // key changed here would no longer match the reply, and its field would stay empty without any
    // error.
    const std::pair<const char*, std::string HomeworkEntity::*> fields[] = {
        {"commentcount", &HomeworkEntity::commentcount},
        {"imgurl", &HomeworkEntity::imgurl},
        {"messagecontent", &HomeworkEntity::messagecontent},
        {"msgcontent", &HomeworkEntity::msgcontent},
        {"msgid", &HomeworkEntity::msgid},
        {"picfilename", &HomeworkEntity::picfilename},
        {"receivename", &HomeworkEntity::receivename},
        {"recivclassid", &HomeworkEntity::recivclassid},
        {"recivid", &HomeworkEntity::recivid},
        {"recodetime", &HomeworkEntity::recodetime},
        {"sendid", &HomeworkEntity::sendid},
        {"sendmode", &HomeworkEntity::sendmode},
        {"sendtime", &HomeworkEntity::sendtime},
        {"user_avatar", &HomeworkEntity::user_avatar},
        {"username", &HomeworkEntity::username},
        {"voideurl", &HomeworkEntity::voideurl},
    };
    for (const auto& [key, field] : fields)
        entity.*field = platform::jsonText(dict, key);
    return entity;
}

} // namespace hs
