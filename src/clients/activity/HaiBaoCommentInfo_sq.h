/*
 * Keeps one poster's values as HuoDongValue, the form in which they were read; the factory below
 * fills them from a single list element.
 */
#pragma once
// One poster of the activities tab.
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class HaiBaoCommentInfo_sq {
public:
    HuoDongValue m_strActId;
    HuoDongValue m_strActImage;
    HuoDongValue m_strActDetail;
    HuoDongValue m_strAct_title;
    HuoDongValue m_strAct_addr;
    HuoDongValue m_strAct_substart;
    HuoDongValue m_strAct_subend;

    static HaiBaoCommentInfo_sq fromDict(const platform::Json& dict);
};

} // namespace hs
