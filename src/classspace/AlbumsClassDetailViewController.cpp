/*
 * Shows one album's photos as a grid and is the starting point for uploading, viewing and deleting
 * them. The reload on appearing and both pulls end in loadPage, whose reply handler is the one
 * place that changes arrayList_, page_ and lastPageEmpty_. The grid callbacks index arrayList_ by
 * row, so each change to it is followed at once by reloadData. Uploads and deletions never edit
 * the array; they end in RefreshGrid, and the server's page 1 shows the outcome. The album's
 * fields must be set before the view loads, because viewDidLoad decides from them whether to build
 * the upload button.
 */
#include "classspace/AlbumsClassDetailViewController.h"

#include "classspace/ImageCollectionViewCell.h"
#include "classspace/PhotoUploadPicker.h"
#include "classspace/UploadImageViewController.h"
#include "clients/community/CommunityClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace hs {

using namespace platform;

AlbumsClassDetailViewController::AlbumsClassDetailViewController() = default;
AlbumsClassDetailViewController::~AlbumsClassDetailViewController() = default;

// Only type 1 passes without an owner check. Any other type compares ids, so a class album is open
// to its owner alone, and with nobody signed in the answer is false.
bool AlbumsClassDetailViewController::mayChange() const
{
    if (type_ == 1)
        return true;
    const auto& user = CommunityClient::sharedClient().userInfo();
    return user && user->id == uid_;
}

Size AlbumsClassDetailViewController::itemSize(double screenWidth)
{
    // Four gaps are taken off: both edges and the two between three items. At 375 points, (375 -
    // 40) / 3 = 111.67 becomes 111, and the row needs 3 * 111 + 40 = 373. Rounding up to 112 would
    // need 376 and push the third photo to the next row. The height follows at 83.25.
    const double width = std::trunc((screenWidth - 4 * kSpacing) / 3);
    return Size(width, width * 0.75);
}

void AlbumsClassDetailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    hiddenTabbar();
    // Decided once per load. Without the right to change the album there is no button and picker_
    // stays null, which onPicture checks for.
    if (mayChange()) {
        auto upload = std::make_shared<Button>(Rect(0, 0, 45, 25), ButtonType::Custom);
        upload->setBackgroundImage(Image::named("rightIconBg.png"));
        upload->setTitle(kUploadTitle);
        upload->titleLabel()->setFont(Font::systemFont(14));
        upload->addTarget(this, &AlbumsClassDetailViewController::onPicture, ControlEvent::TouchUpInside);
        navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(upload));
        picker_ = std::make_shared<PhotoUploadPicker>(*this);
        // This screen owns the picker and the picker holds the opener, so a strong pointer here
        // would be a cycle that keeps both alive.
        std::weak_ptr<AlbumsClassDetailViewController> weak = sharedAs<AlbumsClassDetailViewController>();
        picker_->setOpener([weak](ImagePtr picture) {
            if (auto grid = weak.lock())
                grid->openUploadPage(std::move(picture));
        });
    }

    CollectionViewFlowLayout layout;
    layout.itemSize = itemSize(Screen::mainScreen().bounds().width());
    layout.minimumLineSpacing = kSpacing;
    layout.sectionInset = EdgeInsets{kSpacing, kSpacing, kSpacing, kSpacing};
    grid_ = std::make_shared<CollectionView>(view()->bounds(), layout);
    grid_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    grid_->setBackgroundColor(Color::white());
    grid_->setAlwaysBounceVertical(true);
    grid_->registerCell(ImageCollectionViewCell::kReuseIdentifier,
        [] { return std::make_shared<ImageCollectionViewCell>(); });
    grid_->setDataSource(self_.as<CollectionViewDataSource>(this));
    grid_->setDelegate(self_.as<CollectionViewDelegate>(this));
    view()->addSubview(grid_);
    setupHeaderRefreshWithTableView(*grid_);
    setupFooterRefreshWithTableView(*grid_);
}

void AlbumsClassDetailViewController::viewWillAppear(bool animated)
{
    // This also runs on the way back from a photo or the upload page. Page 1 then replaces
    // everything held, so pages appended earlier have to be pulled again.
    HuoDongBaseVC::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    RefreshGrid();
}

void AlbumsClassDetailViewController::RefreshGrid()
{
    loadPage(1);
}

void AlbumsClassDetailViewController::footerRereshing()
{
    // The busy check protects a running reload: with page_ at 3, a footer pull would ask for page
    // 4 and displace the page 1 request. No reply will come for a refused pull, so its indicator
    // is stopped here.
    if (lastPageEmpty_ || pages_.isBusy()) {
        footerStopRereshing(*grid_);
        return;
    }
    loadPage(page_ + 1);
}

void AlbumsClassDetailViewController::loadPage(int page)
{
    // A newer page 1 replaces a page request still running; its reply is dropped.
    pages_.start(
        [&](auto done) {
            return CommunityClient::sharedClient().getPhotoAlbumsClassPictureList(aid_, page, done);
        },
        [this, page](ServiceResult<std::vector<ClassAlbumsPhoto>> result) {
            // Both indicators stop whichever page this is, since a request that was replaced no
            // longer gets to stop its own.
            headerStopRereshing(*grid_);
            footerStopRereshing(*grid_);
            // A failure leaves the photos, page_ and lastPageEmpty_ as they were, so the next
            // footer pull asks for the same page again.
            if (!result) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            // Read before the photos are moved out below; afterwards the size of the result no
            // longer tells anything.
            lastPageEmpty_ = result.value().empty();
            if (page == 1)
                arrayList_ = std::move(result.value());
            else
                arrayList_.insert(arrayList_.end(), std::make_move_iterator(result.value().begin()),
                    std::make_move_iterator(result.value().end()));
            // Advanced only on success. Page 1 sets it back to 1, so the next pull continues with
            // page 2.
            page_ = page;
            grid_->reloadData();
            // Comes after reloadData, because the footer's place depends on the rows just loaded.
            placeFooter();
        });
}

void AlbumsClassDetailViewController::placeFooter()
{
    auto footer = PullRefreshView::of(*grid_, PullRefreshView::Kind::Footer);
    if (!footer)
        return;
    // Below the last row; nothing to pull for under an empty album or after the last page.
    grid_->layoutIfNeeded();
    // Both conditions are set again on each successful page, so a reload that brings photos shows
    // the footer again after an earlier empty page had hidden it.
    footer->setHidden(arrayList_.empty() || lastPageEmpty_);
    footer->layoutSubviews();
}

int AlbumsClassDetailViewController::numberOfItemsInSection(CollectionView&, int section)
{
    return section == 0 ? static_cast<int>(arrayList_.size()) : 0;
}

CollectionViewCell::Ptr AlbumsClassDetailViewController::cellForItemAtIndexPath(
    CollectionView& view, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        view.dequeueReusableCell(ImageCollectionViewCell::kReuseIdentifier, path));
    // A row outside the array still gets a cell back, only not configured, instead of reading past
    // the end.
    if (cell && path.row >= 0 && path.row < static_cast<int>(arrayList_.size()))
        cell->configWithPhoto(arrayList_[static_cast<size_t>(path.row)]);
    return cell;
}

void AlbumsClassDetailViewController::didSelectItemAtIndexPath(CollectionView& view, const IndexPath& path)
{
    view.deselectItemAtIndexPath(path, false);
    if (path.row < 0 || path.row >= static_cast<int>(arrayList_.size()))
        return;
    // The page takes its own copy of the photo, so a reload that replaces arrayList_ does not
    // affect it.
    auto page = std::make_shared<AlbumsClassDetailBrowerVC>(arrayList_[static_cast<size_t>(path.row)]);
    page->setDelegate(self_.as<AlbumsClassDetailBrowerDelegate>(this));
    page->setTitle(title());
    // Asked afresh for each tap and set before the push, as the page requires.
    if (mayChange())
        page->setCanDelete(true);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(page, true);
}

void AlbumsClassDetailViewController::deletePhotoWithEntity(const ClassAlbumsPhoto& photo)
{
    const std::string uid = photo.uid;
    const std::string pid = photo.pid;
    delete_.start([&](auto done) { return CommunityClient::sharedClient().delphoto(uid, pid, done); },
        [this](ServiceResult<Json> reply) {
            // Runs on failure too, so the grid shows what the server holds. Returning from the
            // photo page may have started a reload before the deletion was done; this one replaces
            // it if it is still running.
            RefreshGrid();
            // Only a deletion the platform confirmed is reported as done.
            const bool ok = reply && jsonInt(reply.value(), "result") == 1;
            OverlayHudHelper::showMsg(ok ? kDeleted : kDeleteFailed, *view());
        });
}

void AlbumsClassDetailViewController::onPicture()
{
    if (picker_)
        picker_->chooseSource();
}

void AlbumsClassDetailViewController::openUploadPage(ImagePtr picture)
{
    auto upload = std::make_shared<UploadImageViewController>();
    upload->setType(0);
    upload->setEntity(entity_);
    upload->setAlbumName(title());
    // Follows the list mode, not the right to change: an owner uploading into a type 0 album still
    // sends a class album.
    upload->setClassAlbum(type_ == 0);
    upload->setImage(std::move(picture));
    // The upload page may outlive this grid, so its callback holds only a weak pointer and does
    // nothing once the grid is gone.
    std::weak_ptr<AlbumsClassDetailViewController> weak = sharedAs<AlbumsClassDetailViewController>();
    upload->setUpdateblock([weak] {
        if (auto grid = weak.lock())
            grid->RefreshGrid();
    });
    if (NavigationController* nav = navigationController())
        nav->pushViewController(upload, true);
}

} // namespace hs
