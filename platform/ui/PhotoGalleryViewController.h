#pragma once
// A full-screen gallery of photos, one a page, swiped sideways. The photo
// source names how many photos there are, whether each is a local file or a
// network picture, and its address or path for a size; network pictures come
// through the remote image loader (and its caches). The title counts
// "n / total"; a bottom bar steps to the previous and next photo.
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class ImageView;
class Label;
class PhotoGalleryViewController;
class Toolbar;
class BarButtonItem;

enum class PhotoSourceType { Local, Network };
enum class PhotoSize { Thumbnail, FullSize };

class PhotoGalleryDelegate {
public:
    virtual ~PhotoGalleryDelegate() = default;
    virtual int numberOfPhotosForPhotoGallery(PhotoGalleryViewController&) = 0;
    virtual PhotoSourceType sourceTypeForPhotoAtIndex(PhotoGalleryViewController&, int index) = 0;
    virtual std::string urlForPhotoSize(PhotoGalleryViewController&, PhotoSize, int /*index*/) { return {}; }
    virtual std::string filePathForPhotoSize(PhotoGalleryViewController&, PhotoSize, int /*index*/)
    {
        return {};
    }
    virtual std::string captionForPhotoAtIndex(PhotoGalleryViewController&, int /*index*/) { return {}; }
};

class PhotoGalleryViewController : public ViewController, public ScrollViewDelegate {
public:
    explicit PhotoGalleryViewController(std::weak_ptr<PhotoGalleryDelegate> photoSource);

    int currentIndex() const { return index_; }
    int numberOfPhotos() const { return count_; }
    // Reads the count and the photos again.
    void reloadGallery();
    void gotoImageByIndex(int index, bool animated = false);
    void next() { gotoImageByIndex(index_ + 1, true); }
    void previous() { gotoImageByIndex(index_ - 1, true); }
    // The picture view of a page (nullptr outside the gallery).
    std::shared_ptr<ImageView> imageViewAt(int index) const;
    // What each page asked for: the address or the path.
    const std::vector<std::string>& sources() const { return sources_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void scrollViewDidEndDecelerating(ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(ScrollView&) override;

private:
    void layoutPages();
    void indexChanged();

    std::weak_ptr<PhotoGalleryDelegate> source_;
    std::shared_ptr<ScrollView> pager_;
    std::shared_ptr<Label> caption_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<BarButtonItem> previousItem_;
    std::shared_ptr<BarButtonItem> nextItem_;
    std::vector<std::shared_ptr<ImageView>> pages_;
    std::vector<std::string> sources_;
    int count_ = 0;
    int index_ = 0;
};

} // namespace platform
