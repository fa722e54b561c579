#include "account/LoginPageViewController.h"

#include "app/PlaceholderContent.h"
#include "app/Skin.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace hs {

LoginPageViewController::LoginPageViewController()
{
    setTitle(kTitle);
}

void LoginPageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (auto* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());
    PlaceholderContent::addTo(*view(), kTitle);
}

} // namespace hs
