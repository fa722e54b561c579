/*
 * Returns on a failed call before touching the value, then lets status 1 choose the toast over the
 * alert for the same text.
 */
#include "activity/TicketGrabAnswer.h"

#include "screenkit/HuoDongBaseVC.h"

namespace hs {

void showTicketGrabAnswer(HuoDongBaseVC& screen, const ServiceResult<HuoDongUsual_sq>& result)
{
    if (!result)
        return;
    const std::string desc = result.value().m_strDesc.text();
    if (result.value().responseStatus == 1)
        screen.showToast(desc);
    else
        screen.showAlert(desc);
}

} // namespace hs
