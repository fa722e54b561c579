#include "news/ZXMainViewController.h"

#include "screenkit/PlaceholderContent.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

ZXMainViewController::ZXMainViewController()
{
    setTitle(kTitle);
}

void ZXMainViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    PlaceholderContent::addTo(*view(), kTitle);
    if (isPresent_)
        navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(
            "返回", BarButtonItemStyle::Plain, bindWeak(this, &ZXMainViewController::close)));
}

void ZXMainViewController::close()
{
    dismissViewController(true);
}

} // namespace hs
