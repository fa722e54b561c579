/*
 * Loads the photos of the album stored under "aid" page by page and shows them in the grid. A pull
 * sets uploadtype_ and list_page_, getListData() sends the request, and the reply goes to
 * gotoShowList(), which replaces tablist_ or appends to it and redraws the grid. upload_ marks a
 * load begun by a pull and turns further pulls away until the reply, so mode and page number still
 * belong to the request when it is answered.
 */
#include "community/AlbumDetail_sqViewController.h"

#include "community/Photo_sqViewController.h"

#include "clients/community/AlbumClient_sq.h"
#include "core/ViewUtil.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <set>

namespace hs {

using namespace platform;

AlbumDetail_sqViewController::AlbumDetail_sqViewController() = default;
AlbumDetail_sqViewController::~AlbumDetail_sqViewController() = default;

void AlbumDetail_sqViewController::viewDidLoad()
{
    CommunityAlbumGrid::viewDidLoad();
    setBackPageItem();
    setTitle(UserDefaults::standard().stringForKey("aidname"));
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "发照片", this, &AlbumDetail_sqViewController::uploadpic, Rect(0, 0, 60, 30)));
    list_page_ = 1;
    getListData(1);
    uploadtype_ = 0;
    // The flag stays down for this first load, so a pull made meanwhile is let in and takes over
    // the request slot.
    upload_ = false;
}

void AlbumDetail_sqViewController::viewWillAppear(bool animated)
{
    CommunityAlbumGrid::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
}

void AlbumDetail_sqViewController::onBack()
{
    // With a single controller on the stack, popping has nothing to go back to, so the page is
    // dismissed instead.
    auto* navigation = navigationController();
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

void AlbumDetail_sqViewController::getListData(int page)
{
    showLoading(page == 1 ? "刷新数据中..." : "加载更多数据中...");
    // The album is read at every load: one chosen on the upload page counts from then on.
    const std::string aid = UserDefaults::standard().stringForKey("aid");
    load_.start([&](auto done) { return AlbumClient_sq::sharedClient().getalbumDetail(page, aid, "", done); },
        [this](ServiceResult<AlbumDetailList_sq> result) {
            upload_ = false;
            hideLoading();
            if (!result) {
                // A failed further page is asked for again at the next pull.
                if (uploadtype_ == 1 && list_page_ > 1)
                    --list_page_;
                // This path skips LoadDataFinished(), so the grid's load-more and refresh states
                // are ended here; the photos already held stay in place.
                gridView()->loadMoreFinished();
                gridView()->isRefreshFinished();
                tell(kLoadFailed);
                return;
            }
            gotoShowList(result.value().albumList);
        });
}

void AlbumDetail_sqViewController::gotoShowList(const std::vector<AlbumDetailInfo_sq>& photos)
{
    if (uploadtype_ == 0) {
        tablist_ = photos;
        if (tablist_.empty())
            tell(kEmpty);
    } else {
        // With the ids of the photos held in the set, insert() tells whether a photo is new: with
        // a and b shown, a reply of a, b, c appends c alone. A pid repeated within the reply is
        // dropped too.
        std::set<std::string> shown;
        for (const auto& photo : tablist_)
            shown.insert(photo.pid);
        size_t added = 0;
        for (const auto& photo : photos) {
            if (shown.insert(photo.pid).second) {
                tablist_.push_back(photo);
                ++added;
            }
        }
        // loadMoreForGrid() raised the counter beforehand: if it went from 2 to 3, it goes back to
        // 2 here and the next pull asks for 3 again.
        if (added == 0) {
            // Nothing new: the counter stays on the last page that brought photos.
            --list_page_;
            tell(kNoMore);
        }
    }
    LoadDataFinished(true);
}

int AlbumDetail_sqViewController::numberOfCellsInGridView(FlipGridView&)
{
    return static_cast<int>(tablist_.size());
}

std::shared_ptr<FlipGridViewCell> AlbumDetail_sqViewController::gridViewCellAtIndex(FlipGridView&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return pictureCell("", "", false);
    const AlbumDetailInfo_sq& photo = tablist_[static_cast<size_t>(index)];
    return pictureCell("评论数:" + photo.comment_count, photo.url_tiny, true);
}

void AlbumDetail_sqViewController::RefreshGrid()
{
    if (upload_)
        return;
    upload_ = true;
    // gotoShowList() reads the mode when the reply comes, so it is set before the request goes
    // out.
    uploadtype_ = 0;
    list_page_ = 1;
    getListData(1);
}

void AlbumDetail_sqViewController::loadMoreForGrid()
{
    if (upload_)
        return;
    upload_ = true;
    uploadtype_ = 1;
    ++list_page_;
    getListData(list_page_);
}

void AlbumDetail_sqViewController::gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return;
    const AlbumDetailInfo_sq& photo = tablist_[static_cast<size_t>(index)];
    auto page = std::make_shared<Photo_sqViewController>();
    // The page is made before the post, since a notification reaches the observers registered at
    // that moment.
    NotificationCenter::defaultCenter().post(kShowPhotoNotification, photo);
    UserDefaults::standard().setString("pid", photo.pid);
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

void AlbumDetail_sqViewController::uploadpic()
{
    picker_.choose(*this, [this](const ImagePtr& picked) {
        auto page = std::make_shared<UploadPic_sqViewController>();
        page->setDelegate(std::static_pointer_cast<UploadPic_sqViewControllerDelegate>(
            sharedAs<AlbumDetail_sqViewController>()));
        return CommunityPhotoPicker::handOver(page, picked);
    });
}

void AlbumDetail_sqViewController::UploadPic_sqViewControllerDidUploadPic(UploadPic_sqViewController&)
{
    RefreshGrid();
}

} // namespace hs
