/*
 * Offers the class's albums so that one can be picked as the current album. load() requests them
 * and posts the reply as a notification; gotoShowList() receives it, fills tablist_ and redraws
 * the grid. The observer lives from viewWillAppear() to viewWillDisappear(), so albums announced
 * outside that span do not reach the grid. A tap stores the album and closes the page.
 */
#include "community/ChangeAlbum_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

#include <any>

namespace hs {

using namespace platform;

void ChangeAlbum_sqViewController::viewDidLoad()
{
    CommunityAlbumGrid::viewDidLoad();
    setTitle(UserDefaults::standard().stringForKey("classname") + "相册");
    navigationItem().setLeftBarButtonItem(
        BarButtonItem::withTitle("返回", BarButtonItemStyle::Plain, bindWeak(this, &ChangeAlbum_sqViewController::onBack)));
    // The refresh item only redraws the albums held.
    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(
        BarButtonSystemItem::Refresh, bindWeak(this, &ChangeAlbum_sqViewController::reload)));
    // The albums are taken from viewWillAppear on, before this load can answer.
    load();
    Log::line("Sending notification");
}

void ChangeAlbum_sqViewController::onBack()
{
    dismissViewController(true);
}

void ChangeAlbum_sqViewController::reload()
{
    gridView()->reloadData();
}

void ChangeAlbum_sqViewController::load()
{
    showLoading("加载中...");
    load_.start([&](auto done) { return AlbumClient_sq::sharedClient().getalbums(1, done); },
        [this](ServiceResult<AlbumList_sq> result) {
            // Raised by RefreshGrid() on a pull-down; the first load runs without it.
            upload_ = false;
            hideLoading();
            if (!result) {
                tell(kLoadFailed);
                return;
            }
            // The page takes its albums from its own announcement.
            NotificationCenter::defaultCenter().post(kAlbumListChanged, result.value().albumList, nullptr, this);
        });
}

void ChangeAlbum_sqViewController::gotoShowList(const Notification& notification)
{
    // The pointer form of any_cast gives null for a payload of another type, so such a
    // notification changes nothing. The type here must match exactly what load() posts, a vector
    // of AlbumInfo_sq.
    const auto* albums = std::any_cast<std::vector<AlbumInfo_sq>>(&notification.object);
    if (!albums)
        return;
    tablist_ = *albums;
    // The grid's refresh state stays: a pull-down reloads once a visit.
    LoadDataFinished(false);
}

void ChangeAlbum_sqViewController::viewWillAppear(bool animated)
{
    CommunityAlbumGrid::viewWillAppear(animated);
    // Passing this as the last argument pairs with the sender given in load(), which keeps another
    // instance's albums out.
    listToken_ = NotificationCenter::defaultCenter().addObserver(
        kAlbumListChanged, bindWeak(this, &ChangeAlbum_sqViewController::gotoShowList), this);
}

void ChangeAlbum_sqViewController::viewWillDisappear(bool animated)
{
    listToken_ = {};
    CommunityAlbumGrid::viewWillDisappear(animated);
}

void ChangeAlbum_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    // An index outside the list stores nothing and leaves the page open.
    if (chooseAlbum(index))
        dismissViewController(true);
}

} // namespace hs
