/*
 * Wraps the search box in a screen and closes the screen when the search ends. The delegate is
 * held weakly and only passed on to the box; the finish notification and onBack() both end in
 * backPage().
 */
#include "resources/ResourceSearchViewController.h"

#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

ResourceSearchViewController::ResourceSearchViewController(std::weak_ptr<ResourceSearchDelegate> delegateVC)
    : delegateVC_(std::move(delegateVC))
{
}

void ResourceSearchViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setBackPageItem();
    setTitle(kTitle);
    searchView_ = ResoureSearchView::create("", delegateVC_);
    searchView_->setFrame(view()->bounds());
    view()->addSubview(searchView_);
    observe(ResoureSearchView::kFinishedNotification, &ResourceSearchViewController::backPage);
}

void ResourceSearchViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // Needs the box that viewDidLoad() made.
    searchView_->searchBar()->becomeFirstResponder();
}

void ResourceSearchViewController::backPage()
{
    NavigationController* nav = navigationController();
    if (!nav || nav->viewControllers().size() < 2) {
        dismissViewController(true);
        return;
    }
    // Another box's notification can arrive here too, so the pop runs only while this screen is on
    // top; otherwise it would take away the screen above.
    if (nav->topViewController().get() == this)
        nav->popViewController(true);
}

} // namespace hs
