#include "addressbook/AddressBookScreens.h"

#include "addressbook/ContactGroupViewController.h"
#include "addressbook/DianZanByParentViewController.h"
#include "addressbook/DianZanViewController.h"
#include "addressbook/EditNumViewController.h"
#include "addressbook/FamiliarityNumberViewController.h"
#include "addressbook/FamiliarityViewController.h"
#include "addressbook/TabAddrListViewController.h"
#include "addressbook/TableViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void AddressBookScreens::registerScreens(ScreenRegistry& registry)
{
    registry.add<DianZanViewController>("DianZanViewController");
    registry.add<DianZanByParentViewController>("DianZanByParentViewController");
    registry.add<TableViewController>("TableViewController");
    registry.add<ContactGroupViewController>("ContactGroupViewController");
    // The family-number window of the older shell: its two tabs and the editor.
    registry.add<FamiliarityNumberViewController>("FamiliarityNumberViewController");
    registry.add<FamiliarityViewController>("FamiliarityViewController");
    registry.add<EditNumViewController>("EditNumViewController");
    // The older shell's address tab, as a parent's page.
    registry.add<TabAddrListViewController>("TabAddrListViewController");
}

} // namespace hs
