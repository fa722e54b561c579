#include "addressbook/AddressBookScreens.h"

#include "addressbook/DianZanByParentViewController.h"
#include "addressbook/DianZanViewController.h"
#include "addressbook/TableViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void AddressBookScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<DianZanViewController>("DianZanViewController");
    registry.add<DianZanByParentViewController>("DianZanByParentViewController");
    registry.add<TableViewController>("TableViewController");
}

} // namespace hs
