/*
 * Fetches the video list, shows it in a table and opens the player on a tap. getListData puts up
 * the progress message and asks VideoClient; a good reply is posted as a notification, and
 * gotoShowList, which listens for it, replaces list_ and reloads the table. heights_ runs parallel
 * to list_ and caches measured row heights, so the two must be replaced together. Listening
 * depends on the tokens, which are taken on load or appearance and given up on disappearance.
 */
#include "resources/VideoListViewController.h"

#include "clients/resources/VideoClient.h"
#include "resources/CustomMoviePlayerViewController.h"
#include "resources/VideoCell.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/WeakBind.h"

#include <any>

namespace hs {

using namespace platform;

VideoListViewController::VideoListViewController() = default;

VideoListViewController::~VideoListViewController() = default;

void VideoListViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(150);
    // Its own back button, as the older pages have it.
    setBackPageItem();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    observe(kMonthChangedNotification, &VideoListViewController::monthChanged);
    // Heard from the start: the first reply may land while the screen is still
    // coming in, before it has appeared.
    observeList();
    getListData("0", "10");
}

void VideoListViewController::observeList()
{
    // Called on load and again at each appearance. The registration goes into the one listToken_,
    // so the later call takes the place of the earlier one instead of adding a second listener.
    listToken_ = NotificationCenter::defaultCenter().addObserver(
        kListChangedNotification, bindWeak(this, &VideoListViewController::gotoShowList));
}

void VideoListViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    observeList();
    bannerToken_ = NotificationCenter::defaultCenter().addObserver(
        kChatBannerNotification, bindWeak(this, &VideoListViewController::showNotifitionPage));
}

void VideoListViewController::viewWillDisappear(bool animated)
{
    DragReloadTableViewController::viewWillDisappear(animated);
    // Giving up the tokens ends the listening while another screen is in front; viewDidAppear
    // takes both again.
    listToken_.reset();
    bannerToken_.reset();
}

void VideoListViewController::backPage()
{
    NavigationController* nav = navigationController();
    // Pops only when this screen is on top and has a page below it, since a pop takes off the top
    // page, whichever that is. In other cases the screen is dismissed.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this) {
        nav->popViewController(true);
        return;
    }
    dismissViewController(true);
}

void VideoListViewController::refresh()
{
    // month_ is empty until a month notification has come, which does no harm as getListData
    // ignores both arguments.
    getListData(month_, "10");
}

void VideoListViewController::getListData(const std::string&, const std::string&)
{
    // A call made while a load is still running keeps the message already on view, so a single
    // hide in the reply is enough.
    if (!hud_) {
        hud_ = ProgressHud::showHUDAddedTo(*view(), true);
        hud_->setLabelText(kLoading);
    }
    load_.start([&](auto done) { return VideoClient::sharedClient().getVideoList(done); },
        [this](ServiceResult<VideoList> result) {
            // The message and the pull-down state are ended before the result is looked at, so a
            // failure clears them as well. After a failure the rows shown before stay in place.
            if (hud_)
                hud_->hide(true);
            hud_.reset();
            stopLoading();
            if (!result.ok()) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            NotificationCenter::defaultCenter().post(kListChangedNotification, std::move(result.value().list));
        });
}

void VideoListViewController::gotoShowList(const Notification& note)
{
    // The pointer form of any_cast answers null for another type instead of throwing, which is how
    // foreign posts under this name are passed over.
    const auto* videos = std::any_cast<std::vector<VideoInfo>>(&note.object);
    if (!videos)
        return;
    list_ = *videos;
    // One mark per row, before the reload makes the table ask for heights: three videos give -1,
    // -1, -1, and each is overwritten when its row is first measured. Heights kept from the former
    // list would be applied to the wrong videos.
    heights_.assign(list_.size(), -1);
    tableView()->reloadData();
    stopLoading();
}

void VideoListViewController::monthChanged(const Notification& note)
{
    // Kept so that a later pull-down repeats the request with the same month.
    month_ = note.objectText();
    getListData(month_, "10");
}

void VideoListViewController::showNotifitionPage()
{
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("ChatViewController")), true);
}

int VideoListViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(list_.size());
}

TableViewCell::Ptr VideoListViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = LPBaseCell::cellForTableView<VideoCell>(table, LPBaseCell::nib<VideoCell>());
    cell->delegate = sharedAs<VideoListViewController>();
    if (path.row >= 0 && path.row < static_cast<int>(list_.size()))
        cell->setupCell(list_[static_cast<size_t>(path.row)]);
    return cell;
}

double VideoListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int>(list_.size()))
        return 50;
    // The table asks again at every reload and scroll: a description is parsed
    // and laid out for its height once per list.
    const auto row = static_cast<size_t>(path.row);
    // A measured height is at least the fixed 74 points of a row, so a value below 0 can only mean
    // not yet measured.
    if (row < heights_.size() && heights_[row] >= 0)
        return heights_[row];
    const double height = VideoCell::cellHeight(list_[row].description.value_or(""));
    if (row < heights_.size())
        heights_[row] = height;
    return height;
}

void VideoListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Checked before list_ is indexed; a row outside the list is deselected and opens nothing.
    if (path.row < 0 || path.row >= static_cast<int>(list_.size()))
        return;
    auto player = std::make_shared<CustomMoviePlayerViewController>();
    // The address is set before readyPlayer is called, and the player is presented after both.
    player->setMovieURL(VideoClient::playAddress(list_[static_cast<size_t>(path.row)]));
    player->readyPlayer();
    presentViewController(player, false);
}

} // namespace hs
