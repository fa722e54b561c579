#pragma once
// The bottom bar of the album photo browser: "n / total", the photo's
// description, a save button (to the saved-photos album) and a comment button.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Button;
class Label;
} // namespace platform

namespace hs {

class VistaPhoto;

class VistaPhotoToolbar : public platform::View {
public:
    static constexpr const char* kSavedText = "成功保存到相册";
    static constexpr const char* kSaveFailedText = "保存失败";
    static constexpr double kNoticeDuration = 0.7;

    explicit VistaPhotoToolbar(const platform::Rect& frame);

    const std::vector<std::shared_ptr<VistaPhoto>>& photos() const { return photos_; }
    // Builds the bar's contents for the list.
    void setPhotos(std::vector<std::shared_ptr<VistaPhoto>> photos);
    unsigned currentPhotoIndex() const { return currentPhotoIndex_; }
    void setCurrentPhotoIndex(unsigned index);
    void setOpenCommentBlock(std::function<void(unsigned)> block) { openCommentBlock_ = std::move(block); }

    const std::shared_ptr<platform::Label>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<platform::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<platform::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<platform::Button>& commentButton() const { return commentButton_; }

private:
    void saveImage();
    void openComments();
    void savedImage(const std::shared_ptr<VistaPhoto>& photo, bool saved);

    std::vector<std::shared_ptr<VistaPhoto>> photos_;
    unsigned currentPhotoIndex_ = 0;
    std::function<void(unsigned)> openCommentBlock_;
    std::shared_ptr<platform::Label> indexLabel_;
    std::shared_ptr<platform::Button> saveButton_;
    std::shared_ptr<platform::Label> descLabel_;
    std::shared_ptr<platform::Button> commentButton_;
};

} // namespace hs
