/*
 * Reads the base fields from the reply itself and the moment from the object nested under
 * "msgobject".
 */
#include "clients/activity/ShowDetailInfo.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

ShowDetailInfo ShowDetailInfo::fromDict(const platform::Json& reply)
{
    ShowDetailInfo record;
    record.fromBaseDict(reply);
    const platform::Json* moment = platform::jsonFind(reply, "msgobject");
    // Returning here leaves m_strMomentId at its default "0", the same text integerText gives for
    // a missing id, so both cases look alike to a caller.
    if (!moment || !moment->is_object())
        return record;
    record.m_strMomentId = HuoDongReading::integerText(*moment, "moment_id");
    record.m_strMomentFile = HuoDongReading::unchanged(*moment, "moment_file");
    record.m_strMomentUser = HuoDongReading::unchanged(*moment, "moment_user");
    record.m_strMomentAct = HuoDongReading::unchanged(*moment, "moment_act");
    record.m_strMomentTitle = HuoDongReading::unchanged(*moment, "moment_title");
    return record;
}

} // namespace hs
