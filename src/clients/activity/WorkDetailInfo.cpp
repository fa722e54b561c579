/*
 * Reads the base fields, then one work from "msgobject". A null "msgobject" and an absent one end
 * differently, which shows in the optional fields.
 */
#include "clients/activity/WorkDetailInfo.h"

#include "clients/activity/HuoDongReading.h"
#include "platform/foundation/Json.h"

namespace hs {

using platform::Json;

WorkDetailInfo WorkDetailInfo::fromDict(const Json& reply)
{
    WorkDetailInfo record;
    record.fromBaseDict(reply);
    const Json* found = platform::jsonFind(reply, "msgobject");
    // A JSON null stops here, so the optional fields stay nullopt. With the key absent, reading
    // goes on over the empty object and the same fields become "(null)".
    if (found && found->is_null())
        return record;
    // A missing "msgobject", or one that is no object, reads as an empty one.
    static const Json kEmpty = Json::object();
    // Both branches are const Json lvalues, so the reference binds without a copy; kEmpty is
    // static and outlives the call.
    const Json& work = found && found->is_object() ? *found : kEmpty;
    record.m_strActName = HuoDongReading::unchanged(work, "act_name");
    record.m_strWorkCity = HuoDongReading::unchanged(work, "work_city");
    record.m_strWorkClass = HuoDongReading::unchanged(work, "work_class");
    // Nullopt means the key held a JSON null; a missing key gives the text "(null)" instead.
    record.m_strWorkImg = HuoDongReading::textForm(work, "work_img");
    record.m_strWorkSchool = HuoDongReading::unchanged(work, "work_school");
    record.m_strWorkVotes = HuoDongReading::textForm(work, "work_votes");
    record.m_strWorkId = HuoDongReading::textForm(work, "work_id");
    record.m_strWorkFile = HuoDongReading::unchanged(work, "work_file");
    record.m_strWorkType = HuoDongReading::unchanged(work, "work_type");
    record.m_strWorkTitle = HuoDongReading::unchanged(work, "work_title");
    record.m_strWorkUser = HuoDongReading::unchanged(work, "work_user");
    record.m_strWorkRank = HuoDongReading::textForm(work, "work_rank");
    return record;
}

} // namespace hs
