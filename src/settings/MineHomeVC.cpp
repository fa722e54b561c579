#include "settings/MineHomeVC.h"

#include "app/MainTabEntries.h"
#include "app/PlaceholderContent.h"
#include "platform/ui/NavigationItem.h"

void MineHomeVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
    setTitle(tabTitle());
}

std::string MineHomeVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string MineHomeVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

void MineHomeVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to.
    navigationItem().setLeftBarButtonItem(nullptr);
    PlaceholderContent::addTo(*view(), tabTitle());
}
