#include "activity/HuoDongHomeVC.h"

#include "activity/DailyDrawHook.h"
#include "app/PlaceholderContent.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

HuoDongHomeVC::HuoDongHomeVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTabTitle);
}

HuoDongHomeVC::~HuoDongHomeVC() = default;

void HuoDongHomeVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to, and it keeps the tab bar.
    navigationItem().setLeftBarButtonItem(nullptr);
    setHidesBottomBarWhenPushed(false);
    PlaceholderContent::addTo(*view(), kTabTitle);
    draw_->setUp(*this);
}

void HuoDongHomeVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

} // namespace hs
