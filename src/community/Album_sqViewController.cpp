/*
 * Loads the class's albums and lets one be opened. viewDidLoad(), the "刷新" button and a pull-down
 * lead to getListData(), whose reply passes through gotoShowList() into tablist_ and the grid. A
 * tapped album is first stored as the current one, then its photo page is pushed, which reads that
 * stored id.
 */
#include "community/Album_sqViewController.h"

#include "community/AlbumDetail_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"
#include "core/ViewUtil.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

void Album_sqViewController::viewDidLoad()
{
    CommunityAlbumGrid::viewDidLoad();
    setBackPageItem();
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
                // LoadDataFinished() is not reached on failure, so the grid's pending states are
                // ended here; the albums held stay on screen.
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
    // An empty list still replaces the old albums and redraws the grid, with a toast to explain
    // the blank page.
    tablist_ = albums;
    if (tablist_.empty())
        tell(kEmpty);
    LoadDataFinished(true);
}

void Album_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    if (!chooseAlbum(index))
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<AlbumDetail_sqViewController>(), true);
}

} // namespace hs
