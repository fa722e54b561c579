/*
 * Posts the news request; the observer, not this screen, presents it.
 */
#include "screenkit/BaseViewController.h"

#include "platform/foundation/NotificationCenter.h"

namespace hs {

void BaseViewController::tapZXButton()
{
    platform::NotificationCenter::defaultCenter().post(kPresentNews);
}

} // namespace hs
