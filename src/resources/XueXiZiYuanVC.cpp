#include "resources/XueXiZiYuanVC.h"

#include "app/MainTabEntries.h"
#include "app/PlaceholderContent.h"
#include "app/QLNGlable.h"
#include "app/QLNGloableG.h"
#include "core/Global.h"
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationItem.h"

void XueXiZiYuanVC::setTabbarIndex(long long index)
{
    tabbarIndex_ = index;
    setTitle(tabTitle());
}

std::string XueXiZiYuanVC::tabTitle() const
{
    return MainTabEntries::title(tabbarIndex_);
}

std::string XueXiZiYuanVC::tabImageName() const
{
    return MainTabEntries::imageName(tabbarIndex_);
}

void XueXiZiYuanVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // A tab root has nothing to go back to.
    navigationItem().setLeftBarButtonItem(nullptr);
    PlaceholderContent::addTo(*view(), tabTitle());
}

void XueXiZiYuanVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    Global& global = Global::shareInstance();
    long long sum = global.czbs_count + global.tgjy_count + global.qkt_count;
    if (sum < 1) {
        if (auto& point = QLNGlable::shareInstance().bgimageView3) {
            point->removeFromSuperview();
            point->setHidden(true);
        }
    } else if (auto& label = QLNGloableG::shareInstance().noticeLabel3) {
        label->setText(std::to_string(sum));
    }
}
