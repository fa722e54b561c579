#pragma once
// One entry of a second-generation post's forwards: the post that forwarded it
// (its own text in m_strContent, its time as sent).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class TalkForwardCommentInfo {
public:
    std::string m_strClazzName;
    std::string m_strCommentCount;
    std::string m_strForwardCount;
    std::string m_strId;
    std::string m_strContent; // "message"
    std::string m_strOrg;
    std::string m_strTime;
    std::string m_strUserName;
    std::string m_strUserImage;

    static TalkForwardCommentInfo fromDict(const platform::Json& dict);
};

} // namespace hs
