#include "classspace/KongJianVC.h"

#include "app/MainTabEntries.h"
#include "app/PlaceholderContent.h"
#include "platform/ui/NavigationItem.h"

void KongJianVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
    setTitle(tabTitle());
}

std::string KongJianVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string KongJianVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

void KongJianVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to.
    navigationItem().setLeftBarButtonItem(nullptr);
    PlaceholderContent::addTo(*view(), tabTitle());
}
