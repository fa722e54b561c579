/*
 * Reads one poster element key by key into HuoDongValue members. Nothing is checked or converted
 * on the way: "act_substart" and "act_subend" are not parsed as dates, so whoever uses the record
 * has to interpret them.
 */
#include "clients/activity/HaiBaoCommentInfo_sq.h"

#include "clients/activity/HuoDongReading.h"

namespace hs {

HaiBaoCommentInfo_sq HaiBaoCommentInfo_sq::fromDict(const platform::Json& dict)
{
    HaiBaoCommentInfo_sq record;
    record.m_strActId = HuoDongReading::unchanged(dict, "act_id");
    record.m_strActImage = HuoDongReading::unchanged(dict, "act_image");
    record.m_strActDetail = HuoDongReading::unchanged(dict, "act_detail");
    record.m_strAct_title = HuoDongReading::unchanged(dict, "act_title");
    record.m_strAct_addr = HuoDongReading::unchanged(dict, "act_addr");
    record.m_strAct_substart = HuoDongReading::unchanged(dict, "act_substart");
    record.m_strAct_subend = HuoDongReading::unchanged(dict, "act_subend");
    return record;
}

} // namespace hs
