/*
 * The screen's data runs one way: loadPositions() asks the community service by the signed-in
 * user's name, the reply becomes arrayList_, and both the map and the history sheet read from that
 * list. A row chosen in the sheet is an index into arrayList_, so the names must be offered in
 * list order. The map has to exist before loadPositions() runs, because the reply handler writes
 * to it.
 */
#include "settings/LocationViewController.h"

#include "clients/community/CommunityClient.h"
#include "core/SNUser.h"
#include "core/ViewUtil.h"
#include "settings/MapView.h"
#include "settings/PostitionHistoryViewController.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/WeakBind.h"

namespace hs {

LocationViewController::LocationViewController()
{
    setTitle(kTitle);
}

LocationViewController::~LocationViewController() = default;

void LocationViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(platform::Color::white());
    // 76 points, as the other four-character title buttons of the navigation
    // bar: at 72 the bold title met the outline of its button.
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        kHistoryTitle, this, &LocationViewController::history, platform::Rect(0, 0, 76, 30)));
    mapView_ = MapView::make(view()->bounds());
    mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    view()->addSubview(mapView_);
    loadPositions();
}

void LocationViewController::loadPositions()
{
    const auto user = SNUser::currentUser();
    // An empty name counts as nobody signed in. Returning before the HUD goes up leaves nothing to
    // hide.
    if (!user || user->name.empty())
        return OverlayHudHelper::showMsg(kNoUserText, *view());
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    // The request holds its own copy of the name, and the handler holds the HUD, so it can be
    // hidden after success and failure alike.
    positions_.start(
        [name = user->name](auto done) { CommunityClient::sharedClient().getPositions(name, done); },
        [this, hud](const ServiceResult<std::vector<PositionModel>>& reply) {
            // A failed call shows nothing new; the map keeps the device's own location.
            arrayList_ = reply ? Place::placesFrom(reply.value(), false) : std::vector<Place>();
            // An empty list leaves the pins as they are, since showPositions() returns early for
            // it.
            mapView_->showPositions(arrayList_);
            hud->hide(true);
        });
}

void LocationViewController::history()
{
    std::vector<std::string> names;
    for (const auto& place : arrayList_)
        names.push_back(place.name);
    auto sheet = std::make_shared<platform::ActionSheet>(kHistoryTitle, kCancelTitle, "", names);
    // With three names, indexes 0 to 2 open a history, while -1 or 3 does nothing.
    sheet->setCompletion(platform::bindWeakCall(this, [this, count = names.size()](platform::ActionSheet&, int index) {
        if (index >= 0 && static_cast<size_t>(index) < count)
            openHistory(static_cast<size_t>(index));
    }));
    sheet->showInView(view().get());
}

void LocationViewController::openHistory(size_t index)
{
    // The list may have changed while the sheet was up.
    if (index >= arrayList_.size() || !navigationController())
        return;
    // The child is passed on by child_dn; the name is only for the sheet.
    navigationController()->pushViewController(
        std::make_shared<PostitionHistoryViewController>(arrayList_[index].child_dn), true);
}

} // namespace hs
