#include "community/Album_sqViewController.h"

#include "community/AlbumDetail_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"
#include "core/ViewUtil.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

void Album_sqViewController::viewDidLoad()
{
    CommunityAlbumGrid::viewDidLoad();
    setTitle(kTitle);
    // "刷新" loads at once, even while a pull-down load runs.
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "刷新", this, &Album_sqViewController::getListData, Rect(0, 0, 52, 30)));
    getListData();
}

void Album_sqViewController::onBack()
{
    dismissViewController(true);
}

void Album_sqViewController::getListData()
{
    showLoading("加载中...");
    load_.start([&](auto done) { return AlbumClient_sq::sharedClient().getalbums(1, done); },
        [this](ServiceResult<AlbumList_sq> result) {
            upload_ = false;
            hideLoading();
            if (!result) {
                gridView()->loadMoreFinished();
                gridView()->isRefreshFinished();
                tell(kLoadFailed);
                return;
            }
            gotoShowList(result.value().albumList);
        });
}

void Album_sqViewController::gotoShowList(const std::vector<AlbumInfo_sq>& albums)
{
    tablist_ = albums;
    if (tablist_.empty())
        tell(kEmpty);
    LoadDataFinished(true);
}

int Album_sqViewController::numberOfCellsInGridView(FlipGridView&)
{
    return static_cast<int>(tablist_.size());
}

std::shared_ptr<FlipGridViewCell> Album_sqViewController::gridViewCellAtIndex(FlipGridView&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return pictureCell("", "", false);
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    return pictureCell(album.name, album.url, true);
}

void Album_sqViewController::RefreshGrid()
{
    if (upload_)
        return;
    upload_ = true;
    getListData();
}

void Album_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return;
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    auto& defaults = UserDefaults::standard();
    defaults.setString("aid", album.aid);
    defaults.setString("aidname", album.name);
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<AlbumDetail_sqViewController>(), true);
}

} // namespace hs
