/*
 * Loads one child's positions for a day and draws them as a path. Opening the screen and choosing
 * a day both end in getHistoryPosition, which replaces a running request and its overlay. The day
 * sheet is shared and answers through a notification, so awaitingDay_ tells whether an answer
 * belongs to this screen.
 */
#include "settings/PostitionHistoryViewController.h"

#include "clients/community/CommunityClient.h"
#include "core/ViewUtil.h"
#include "settings/MapView.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/TSLocateView.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

PostitionHistoryViewController::PostitionHistoryViewController(std::string child_dn)
    : child_dn_(std::move(child_dn))
{
    setTitle(kTitle);
}

// The sheet is hidden only while this screen waits for it, so one opened by another screen stays
// up.
PostitionHistoryViewController::~PostitionHistoryViewController()
{
    // A day sheet still up for this screen answers nobody.
    if (awaitingDay_)
        TSLocateView::getInstance()->hidden();
}

void PostitionHistoryViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(platform::Color::white());
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        kDayButtonTitle, this, &PostitionHistoryViewController::history, platform::Rect(0, 0, 72, 30)));
    mapView_ = MapView::make(view()->bounds());
    mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    view()->addSubview(mapView_);
    // Subscribed before any sheet can be opened here; the first load needs no sheet and starts at
    // once with the current time.
    observe(TSLocateView::kMonthChangedNotification, &PostitionHistoryViewController::DatePickerDoneClick);
    getHistoryPosition(child_dn_, platform::WallClock::now());
}

std::string PostitionHistoryViewController::requestText(const std::string& childDn, double date)
{
    return childDn + "|" + platform::DateFormat::format(date, "yyyy-MM-dd") + "|20";
}

void PostitionHistoryViewController::getHistoryPosition(const std::string& childDn, double date)
{
    // Set when asking, not when answered, so the sheet opens on this day even if the load fails or
    // finds nothing.
    day_ = platform::DateFormat::format(date, "yyyyMMdd");
    // One overlay for the day asked for last: the request it replaces never answers.
    if (hud_)
        hud_->hide(false);
    hud_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kLoadingText);
    // The request text is built now and captured by value, so later changes to child_dn_ don't
    // reach this request.
    history_.start(
        [text = requestText(childDn, date)](auto done) {
            CommunityClient::sharedClient().getPositionHistory(text, done);
        },
        [this](const ServiceResult<std::vector<PositionModel>>& reply) {
            hud_->hide(true);
            // Dropped after hiding, so the next load doesn't hide a finished overlay again.
            hud_.reset();
            // A failed reply becomes an empty list and so shares the path of a day without
            // positions.
            auto places = reply ? Place::placesFrom(reply.value(), true) : std::vector<Place>();
            // Nothing to show (no answer, no positions, none with a coordinate):
            // the map keeps what it showed.
            if (places.empty())
                return OverlayHudHelper::showMsg(kEmptyText, *view());
            arrayList_ = std::move(places);
            mapView_->showHistoryPath(arrayList_);
        });
}

void PostitionHistoryViewController::history()
{
    const auto& sheet = TSLocateView::getInstance();
    sheet->setIsShowAllBtn(false);
    sheet->configDataWithTitle(kDayButtonTitle, day_, weak_from_this(), kDaySheetId);
    awaitingDay_ = true;
    sheet->showInView(*view(), 0);
}

void PostitionHistoryViewController::DatePickerDoneClick(const platform::Notification& notification)
{
    // Answers to a sheet that another screen opened arrive here too and are ignored.
    if (!awaitingDay_)
        return;
    // Cleared before the text is looked at, so a cancel also ends the wait.
    awaitingDay_ = false;
    // "" is a cancel; the sheet shows its day column, so a day comes as "yyyyMMdd".
    const std::string text = notification.objectText();
    if (text.size() != 8)
        return;
    // Hour 12 puts the time at noon, well inside the chosen day; midnight can be missing in a time
    // zone whose clocks change then. Formatting it again gives the same day.
    if (auto date = platform::DateFormat::parse(text + "12", "yyyyMMddHH"))
        getHistoryPosition(child_dn_, *date);
}

} // namespace hs
