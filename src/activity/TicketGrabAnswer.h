#pragma once
// What the answer to a ticket grab shows on the screen that asked: the
// service's text as a toast when the ticket is taken, else in an alert; a
// transport failure shows nothing.
#include "clients/activity/HuoDongUsual_sq.h"
#include "core/ServiceResult.h"

namespace hs {

class HuoDongBaseVC;

void showTicketGrabAnswer(HuoDongBaseVC& screen, const ServiceResult<HuoDongUsual_sq>& result);

} // namespace hs
