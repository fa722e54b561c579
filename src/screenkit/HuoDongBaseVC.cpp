/*
 * Gives feature screens their common bar, back button, messages and refresh controls. viewDidLoad
 * skins the bar, installs the back button and subscribes to skin changes, so subclasses that
 * override it need to call it. Tab bar requests go out as notifications. The refresh helpers look
 * their header or footer up on the scroll view each time and keep no pointer here, so one screen
 * can serve several lists.
 */
#include "screenkit/HuoDongBaseVC.h"

#include "core/ViewUtil.h"
#include "screenkit/Skin.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toast.h"

#include <cmath>

namespace hs {

using namespace platform;

void HuoDongBaseVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The flag is set in viewDidLoad, and subclasses inherit it without doing anything.
    setHidesBottomBarWhenPushed(true);
    // The bar is shared by the whole stack: each loaded screen re-applies the skin.
    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());
    setLeftNavItem("title_btn_back");
    observe(Skin::kChangeSkinNotification, &HuoDongBaseVC::onChangeSkin);
    setEdgesForExtendedLayout(RectEdge::None);
    Rect frame = view()->frame();
    // Truncated toward zero, so 375.5 becomes 375. Taken once here: later size changes do not
    // update the two fields.
    viewWidth = static_cast<int32_t>(std::trunc(frame.width()));
    viewHeight = static_cast<int32_t>(std::trunc(frame.height()));
}

// Replaces whatever left item was there. The tap goes to onBack, which is virtual, so a subclass
// changes the action by overriding it.
void HuoDongBaseVC::setLeftNavItem(const std::string& imageName)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    button->setImage(Image::named(imageName));
    button->addTarget(this, &HuoDongBaseVC::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(button));
}

void HuoDongBaseVC::setBackPageItem()
{
    navigationItem().setLeftBarButtonItem(ViewUtil::backPageItem(this, &HuoDongBaseVC::onBack));
}

void HuoDongBaseVC::showTabbar()
{
    // Carries no object; the observer of the notification decides what to do with the bar.
    NotificationCenter::defaultCenter().post(kShowTabbarNotification);
}

void HuoDongBaseVC::hiddenTabbar()
{
    NotificationCenter::defaultCenter().post(kHiddeTabbarNotification);
}

void HuoDongBaseVC::showAlert(const std::string& message)
{
    AlertView::show("", message, kAlertButtonTitle);
}

void HuoDongBaseVC::showToast(const std::string& message)
{
    Toast::show(message, *view(), kToastDuration, ToastPosition::Bottom);
}

void HuoDongBaseVC::setupHeaderRefreshWithTableView(ScrollView& tableView)
{
    // The callback is bound weakly: the scroll view's header does not keep this screen alive, and
    // a late pull does not reach a destroyed one. The subclass does its reload in headerRereshing
    // and ends it with headerStopRereshing.
    auto header = PullRefreshView::attach(
        tableView, PullRefreshView::Kind::Header, bindWeak(this, &HuoDongBaseVC::headerRereshing));
    header->setTexts(kHeaderPullText, kHeaderReleaseText, kHeaderBusyText);
}

void HuoDongBaseVC::setupFooterRefreshWithTableView(ScrollView& tableView)
{
    // The same weak binding as for the header, leading to footerRereshing.
    auto footer = PullRefreshView::attach(
        tableView, PullRefreshView::Kind::Footer, bindWeak(this, &HuoDongBaseVC::footerRereshing));
    footer->setTexts(kFooterPullText, kFooterReleaseText, kFooterBusyText);
}

void HuoDongBaseVC::headerStartRereshing(ScrollView& tableView)
{
    // Does nothing when no header was attached to this scroll view; the three methods below make
    // the same check.
    if (auto header = PullRefreshView::of(tableView, PullRefreshView::Kind::Header))
        header->beginRefreshing();
}

void HuoDongBaseVC::headerStopRereshing(ScrollView& tableView)
{
    if (auto header = PullRefreshView::of(tableView, PullRefreshView::Kind::Header))
        header->endRefreshing();
}

void HuoDongBaseVC::footerStartRereshing(ScrollView& tableView)
{
    if (auto footer = PullRefreshView::of(tableView, PullRefreshView::Kind::Footer))
        footer->beginRefreshing();
}

void HuoDongBaseVC::footerStopRereshing(ScrollView& tableView)
{
    if (auto footer = PullRefreshView::of(tableView, PullRefreshView::Kind::Footer))
        footer->endRefreshing();
}

// Chooses by position in the stack. With A at the root and B above it, B is popped; A dismisses
// the whole stack if it was presented, and otherwise stays, as a tab's first screen does.
void HuoDongBaseVC::onBack()
{
    // The root of a presented navigation stack has nothing to pop back to: it
    // dismisses its stack.
    NavigationController* nav = navigationController();
    // Outside a navigation controller there is nothing to pop, so a screen presented bare has to
    // override this.
    if (!nav)
        return;
    const auto& stack = nav->viewControllers();
    if (!stack.empty() && stack.front().get() == this) {
        if (nav->presentingViewController())
            nav->dismissViewController(true);
        return;
    }
    nav->popViewController(true);
}

void HuoDongBaseVC::onChangeSkin(const Notification&)
{
    // Re-applies the bar's background only, while viewDidLoad applies the full bar skin.
    if (NavigationController* nav = navigationController())
        Skin::applyBackgroundToBar(*nav->navigationBar());
}

} // namespace hs
