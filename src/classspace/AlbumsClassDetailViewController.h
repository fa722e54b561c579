#pragma once
// The photos of one album, class or personal, three small pictures to a row.
// A tap opens the photo page. Whoever may change the album (the personal
// albums, type 1, or an album the signed-in community user owns) gets the
// upload button ("上传": camera or library, then the upload page into this
// album) and deletion on the photo page, which this screen carries out and
// reports by the reply's "result". Page 1 is read whenever the screen comes
// into view and on a pull; the footer appends pages until one comes back empty.
#include "classspace/AlbumsClassDetailBrowerVC.h"
#include "clients/classspace/CommunityAlbumRecord.h"
#include "clients/community/ClassAlbumsPhoto.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/SelfDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class PhotoUploadPicker;

class AlbumsClassDetailViewController : public HuoDongBaseVC,
                                        public platform::CollectionViewDataSource,
                                        public platform::CollectionViewDelegate,
                                        public AlbumsClassDetailBrowerDelegate {
public:
    static constexpr const char* kFailed = "通讯失败";
    static constexpr const char* kDeleted = "删除成功";
    static constexpr const char* kDeleteFailed = "删除失败";
    static constexpr const char* kUploadTitle = "上传";
    static constexpr double kSpacing = 10;

    AlbumsClassDetailViewController();
    ~AlbumsClassDetailViewController() override;

    // Set by the opener before the push.
    void setEntity(CommunityAlbumRecord album) { entity_ = std::move(album); }
    const CommunityAlbumRecord& entity() const { return entity_; }
    void setAid(int aid) { aid_ = aid; }
    int aid() const { return aid_; }
    // The album list's mode: 0 class, anything else personal.
    void setType(unsigned type) { type_ = type; }
    unsigned type() const { return type_; }
    // The album owner's community user id.
    void setUid(const std::string& uid) { uid_ = uid; }
    const std::string& uid() const { return uid_; }

    // Whether the signed-in user may upload into the album and delete from it.
    bool mayChange() const;
    // The item size for a screen width: a third of it less the spacing, whole points wide.
    static platform::Size itemSize(double screenWidth);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Page 1 replaces the photos.
    void RefreshGrid();
    // The upload button.
    void onPicture();
    void deletePhotoWithEntity(const ClassAlbumsPhoto& photo) override;
    void headerRereshing() override { RefreshGrid(); }
    void footerRereshing() override;

    const std::vector<ClassAlbumsPhoto>& arrayList() const { return arrayList_; }
    int page() const { return page_; }
    bool isLoading() const { return pages_.isBusy(); }
    bool isDeleting() const { return delete_.isBusy(); }
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return grid_; }
    const std::shared_ptr<PhotoUploadPicker>& picker() const { return picker_; }

    int numberOfItemsInSection(platform::CollectionView&, int section) override;
    platform::CollectionViewCell::Ptr cellForItemAtIndexPath(
        platform::CollectionView& view, const platform::IndexPath& path) override;
    void didSelectItemAtIndexPath(platform::CollectionView& view, const platform::IndexPath& path) override;

private:
    void loadPage(int page);
    void openUploadPage(platform::ImagePtr picture);
    void placeFooter();

    CommunityAlbumRecord entity_;
    int aid_ = 0;
    unsigned type_ = 0;
    std::string uid_;
    std::vector<ClassAlbumsPhoto> arrayList_;
    int page_ = 1;
    bool lastPageEmpty_ = false;
    std::shared_ptr<platform::CollectionView> grid_;
    std::shared_ptr<PhotoUploadPicker> picker_;
    RequestSlot pages_{RequestSlot::Policy::ReplaceRunning};
    // A second deletion drops the first one's reply, not the deletion: its own reply reports and reloads.
    RequestSlot delete_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
