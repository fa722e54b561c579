/*
 * Builds a reply record holding nothing beyond what the inherited fromBaseDict reads.
 */
#include "clients/activity/HuoDongUsual_sq.h"

namespace hs {

HuoDongUsual_sq HuoDongUsual_sq::fromDict(const platform::Json& reply)
{
    HuoDongUsual_sq record;
    record.fromBaseDict(reply);
    return record;
}

} // namespace hs
