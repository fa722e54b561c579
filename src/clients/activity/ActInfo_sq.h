#pragma once
// One event of the highlights or ticket lists, or one of the user's tickets.
// Derives from the reply base only for its text form; its status stays 0.
#include "clients/activity/HuoDongBaseList_sq.h"

#include <optional>
#include <string>

namespace hs {

class ActInfo_sq : public HuoDongBaseList_sq {
public:
    std::optional<std::string> m_strEventId; // nothing for a JSON null
    std::string m_strEventType; // "-1" for a JSON null
    HuoDongValue m_strEventImg;
    HuoDongValue m_strEventTitle;
    std::optional<std::string> m_strEventName;
    HuoDongValue m_strEventRobstart;
    HuoDongValue m_strEventRobend;
    HuoDongValue m_strEventAddr;
    std::optional<std::string> m_strEventBill;
    std::optional<std::string> m_strEventState; // the ticket-status text
    HuoDongValue m_strEventDetail;
    HuoDongValue m_strEventSubstart;
    HuoDongValue m_strEventSubend;
    std::optional<std::string> m_strEventTicnums;

    static ActInfo_sq fromDict(const platform::Json& dict);
    // "无需抢票" ... "抢票结束" for the states 1 to 5; nothing for any other.
    std::optional<std::string> getStatusStr(long long state) const;
};

} // namespace hs
