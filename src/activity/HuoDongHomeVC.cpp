#include "activity/HuoDongHomeVC.h"

#include "app/PlaceholderContent.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

HuoDongHomeVC::HuoDongHomeVC()
{
    setTitle(kTabTitle);
}

void HuoDongHomeVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to.
    navigationItem().setLeftBarButtonItem(nullptr);
    PlaceholderContent::addTo(*view(), kTabTitle);
}

} // namespace hs
