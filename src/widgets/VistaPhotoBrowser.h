#pragma once
// The photo browser: network pictures full screen, one page each, with
// paging, zoom, loading progress, and the opening and closing animation from
// and back into the thumbnail the user tapped. Type 0 lays itself over the key
// window without bars (a single tap closes it); type 1 is pushed as the album
// page with a title bar (back, delete when allowed) and a bottom toolbar (a
// single tap shows or hides both bars).
#include "widgets/VistaPhotoView.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {
class Button;
}

namespace hs {

class VistaPhoto;
class VistaPhotoBrowser;
class VistaPhotoToolbar;

class VistaPhotoBrowserDelegate {
public:
    virtual ~VistaPhotoBrowserDelegate() = default;
    // The user confirmed deleting the picture at the index; the browser has closed.
    virtual void photoBrowserDeletePhoto(VistaPhotoBrowser&, unsigned /*index*/) { }
    virtual void photoBrowserDeselectedOpenCommentAtIndex(VistaPhotoBrowser&, unsigned /*index*/) { }
};

class VistaPhotoBrowser : public platform::ViewController,
                          public platform::ScrollViewDelegate,
                          public VistaPhotoViewDelegate,
                          public platform::AlertViewDelegate {
public:
    static constexpr int kPageTagBase = 1000;
    static constexpr double kPageGap = 20;
    static constexpr size_t kReusablePages = 2;
    static constexpr double kBarsDuration = 0.3;
    static constexpr const char* kDeleteTitle = "图片";
    static constexpr const char* kDeleteMessage = "需要删除这张照片吗?";

    void setDelegate(std::weak_ptr<VistaPhotoBrowserDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<VistaPhoto>>& photos() const { return photos_; }
    // Numbers the photos and marks the current one as the first shown.
    void setPhotos(std::vector<std::shared_ptr<VistaPhoto>> photos);
    unsigned currentPhotoIndex() const { return currentPhotoIndex_; }
    // Marks that photo as the first shown; on a loaded browser also scrolls to it.
    void setCurrentPhotoIndex(unsigned index);
    // 0 overlay, 1 album page (others behave as 0); set before the view loads.
    unsigned photoBrowserType() const { return photoBrowserType_; }
    void setPhotoBrowserType(unsigned type) { photoBrowserType_ = type; }
    bool canDeletePhoto() const { return canDeletePhoto_; }
    void setCanDeletePhoto(bool can) { canDeletePhoto_ = can; }

    // Lays the browser over the key window, as a child of its root screen.
    void show();
    // An overlay browser over `photos`, from the first, laid over the key window.
    static void showOverlay(std::vector<std::shared_ptr<VistaPhoto>> photos);

    // What tests and screens look at.
    const std::shared_ptr<platform::ScrollView>& pager() const { return pager_; }
    const std::shared_ptr<VistaPhotoToolbar>& toolbar() const { return toolbar_; }
    const platform::View::Ptr& titleBar() const { return titleBar_; }
    std::vector<std::shared_ptr<VistaPhotoView>> visiblePages() const { return visiblePages_; }
    size_t reusablePageCount() const { return reusablePages_.size(); }
    std::shared_ptr<VistaPhotoView> pageAt(unsigned index) const;
    bool barsHidden() const { return barHidden_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void photoViewImageFinishLoad(VistaPhotoView& page) override;
    void photoViewSingleTap(VistaPhotoView& page) override;
    void photoViewDidEndZoom(VistaPhotoView& page) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) override;

private:
    bool isAlbumPage() const { return photoBrowserType_ == 1; }
    void createTitleBar();
    void createToolbar();
    void showPhotos();
    void showPhotoViewAtIndex(unsigned index);
    void onBack();
    void onDelete();
    void openComment(unsigned index);

    std::weak_ptr<VistaPhotoBrowserDelegate> delegate_;
    std::vector<std::shared_ptr<VistaPhoto>> photos_;
    unsigned currentPhotoIndex_ = 0;
    unsigned photoBrowserType_ = 0;
    bool canDeletePhoto_ = false;

    std::shared_ptr<platform::ScrollView> pager_;
    // Made only when there are two or more photos.
    bool pagesReused_ = false;
    std::vector<std::shared_ptr<VistaPhotoView>> visiblePages_;
    std::vector<std::shared_ptr<VistaPhotoView>> reusablePages_;
    std::shared_ptr<VistaPhotoToolbar> toolbar_;
    platform::View::Ptr titleBar_;
    bool statusBarHiddenInited_ = false;
    bool barHidden_ = false;
};

} // namespace hs
