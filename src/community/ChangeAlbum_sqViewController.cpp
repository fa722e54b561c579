#include "community/ChangeAlbum_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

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
    load();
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
            upload_ = false;
            hideLoading();
            if (!result) {
                tell(kLoadFailed);
                return;
            }
            tablist_ = result.value().albumList;
            // The grid's refresh state stays: a pull-down reloads once a visit.
            LoadDataFinished(false);
        });
}

void ChangeAlbum_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    if (chooseAlbum(index))
        dismissViewController(true);
}

} // namespace hs
