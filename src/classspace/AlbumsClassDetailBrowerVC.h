#pragma once
// One photo of an album: the large picture (a tap shows it full-screen), its
// caption ("描述：无" without one), the time it was taken, the number of
// comments and the comments, with the input bar at the bottom. The count shows
// the photo's own number until the comments have loaded, then theirs. When the
// album may be changed the bar carries the delete button: a confirmed deletion
// closes the page and hands the photo to the delegate, the grid.
#include "classspace/PhotoCommentsBase.h"
#include "clients/community/ClassAlbumsPhoto.h"

#include <memory>
#include <string>

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class AlbumsClassDetailBrowerDelegate {
public:
    virtual ~AlbumsClassDetailBrowerDelegate() = default;
    virtual void deletePhotoWithEntity(const ClassAlbumsPhoto& /*photo*/) { }
};

class AlbumsClassDetailBrowerVC : public PhotoCommentsBase {
public:
    static constexpr const char* kNoCaption = "描述：无";
    static constexpr const char* kTakenPrefix = "拍摄于：";
    static constexpr const char* kDeleteTitle = "图片";
    static constexpr const char* kDeleteQuestion = "需要删除这张照片吗?";
    static constexpr double kPictureHeight = 200;
    static constexpr double kInfoHeight = 52;

    explicit AlbumsClassDetailBrowerVC(ClassAlbumsPhoto photo);
    ~AlbumsClassDetailBrowerVC() override;

    const ClassAlbumsPhoto& photoEntity() const { return photoEntity_; }
    void setDelegate(std::weak_ptr<AlbumsClassDetailBrowerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    // True puts the delete button into the bar; call before the push.
    void setCanDelete(bool canDelete);
    bool canDelete() const { return canDelete_; }

    void viewDidLoad() override;

    // The picture full-screen.
    void tapClick();
    // The delete button: asks, then closes the page and tells the delegate.
    void onDelete();

    const std::shared_ptr<platform::ImageView>& imageVC() const { return imageVC_; }
    const std::shared_ptr<platform::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& commentCountLabel() const { return commentCountLabel_; }

protected:
    int photoId() const override;
    void commentsLoaded() override;
    void tell(const std::string& text) override;

private:
    void pictureTapped(platform::GestureRecognizer&);
    void setRightNavItem();

    ClassAlbumsPhoto photoEntity_;
    std::weak_ptr<AlbumsClassDetailBrowerDelegate> delegate_;
    bool canDelete_ = false;
    std::shared_ptr<platform::ImageView> imageVC_;
    std::shared_ptr<platform::Label> captionLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> commentCountLabel_;
};

} // namespace hs
