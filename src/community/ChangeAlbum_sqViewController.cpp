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

int ChangeAlbum_sqViewController::numberOfCellsInGridView(FlipGridView&)
{
    return static_cast<int>(tablist_.size());
}

std::shared_ptr<FlipGridViewCell> ChangeAlbum_sqViewController::gridViewCellAtIndex(FlipGridView&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return pictureCell("", "", false);
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    return pictureCell(album.name, album.url, false);
}

void ChangeAlbum_sqViewController::RefreshGrid()
{
    if (upload_)
        return;
    upload_ = true;
    load();
}

void ChangeAlbum_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return;
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    auto& defaults = UserDefaults::standard();
    defaults.setString("aid", album.aid);
    defaults.setString("aidname", album.name);
    dismissViewController(true);
}

} // namespace hs
