#pragma once
// The photos of the current album ("aid") as a grid of thumbnails with their
// comment counts: pull down to reload, pull up for a further page, "发照片" to
// upload into the album, a photo to open it. A further page repeats the photos
// before it (pages count from the first photo), so the photos already shown
// are dropped from it by id.
#include "community/CommunityAlbumGrid.h"
#include "community/CommunityPhotoPicker.h"
#include "community/UploadPic_sqViewController.h"

#include "clients/community/AlbumDetailInfo_sq.h"
#include "core/RequestSlot.h"

#include <vector>

namespace hs {

class AlbumDetail_sqViewController : public CommunityAlbumGrid, public UploadPic_sqViewControllerDelegate {
public:
    static constexpr const char* kEmpty = "此相册无照片";
    static constexpr const char* kShowPhotoNotification = "ShowPhotoNotification";

    AlbumDetail_sqViewController();
    ~AlbumDetail_sqViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfCellsInGridView(FlipGridView&) override;
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override;
    void RefreshGrid() override;
    void loadMoreForGrid() override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;
    void UploadPic_sqViewControllerDidUploadPic(UploadPic_sqViewController&) override;

    const std::vector<AlbumDetailInfo_sq>& photos() const { return tablist_; }
    int listPage() const { return list_page_; }
    void onBack() override;

private:
    void getListData(int page);
    void gotoShowList(const std::vector<AlbumDetailInfo_sq>& photos);
    void uploadpic();

    std::vector<AlbumDetailInfo_sq> tablist_;
    int list_page_ = 1;
    int uploadtype_ = 0; // 0: the next reply replaces the list; 1: it is appended
    CommunityPhotoPicker picker_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
