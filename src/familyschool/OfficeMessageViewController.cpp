/*
 * Supplies the two steps in which this box differs from its base class: the menu button in the
 * navigation bar and the lowering of the unread count for one opened message.
 */
#include "familyschool/OfficeMessageViewController.h"

#include "core/ViewUtil.h"
#include "clients/familyschool/MessageUnreadCounts.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

OfficeMessageViewController::OfficeMessageViewController() = default;
OfficeMessageViewController::~OfficeMessageViewController() = default;

void OfficeMessageViewController::configure()
{
    // showMenu is a member of MessageBoxBase, hence the cast of the target.
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle2(
        "", static_cast<MessageBoxBase*>(this), &MessageBoxBase::showMenu, platform::Rect(5, 2, 52, 30), 2));
}

void OfficeMessageViewController::lowerOnOpen(const SMSMsg& message)
{
    MessageUnreadCounts::lowerForOffice(officeType, message.msg_id);
}

} // namespace hs
