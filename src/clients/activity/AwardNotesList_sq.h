#pragma once
// The award notes ("getawardnotes"); no status.
#include "clients/activity/AwardNotesInfo_sq.h"
#include "clients/activity/HuoDongValue.h"
#include "platform/foundation/JsonFwd.h"

#include <vector>

namespace hs {

class AwardNotesList_sq {
public:
    HuoDongValue m_strDesc;
    std::vector<AwardNotesInfo_sq> awardNotesList;

    static AwardNotesList_sq fromDict(const platform::Json& reply);
};

} // namespace hs
