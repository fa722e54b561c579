#include "screenkit/PlaceholderTabRoot.h"

#include "screenkit/MainTabEntries.h"
#include "screenkit/PlaceholderContent.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

void PlaceholderTabRoot::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
    setTitle(tabTitle());
}

std::string PlaceholderTabRoot::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string PlaceholderTabRoot::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

void PlaceholderTabRoot::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to, and it keeps the tab bar.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    PlaceholderContent::addTo(*view(), tabTitle());
}

} // namespace hs
