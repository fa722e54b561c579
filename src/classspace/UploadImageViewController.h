#pragma once
// The photo upload page ("上传图片"): the picture its opener picked, the album
// it goes into and a caption. Type 0: the opener fixes the album (`setEntity`,
// `setAlbumName`); any other type: the page takes the first of the user's
// personal albums, creating "新建相册" when there is none. The chooser button
// opens the album chooser. A successful upload runs the opener's update action
// and closes the page a second after "上传成功"; a failed one keeps picture,
// caption and album and lets the user send again. Under the caption the page
// says who will see the photo: a class album's photo goes before the class (its
// album and the class feed), a personal album's is the user's own.
#include "clients/classspace/CommunityAlbumRecord.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/Image.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class UploadImageViewController : public HuoDongBaseVC, public platform::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "上传图片";
    static constexpr const char* kFolderPrefix = "照片上传至:";
    static constexpr const char* kNewAlbumName = "新建相册";
    static constexpr const char* kUploadFailed = "上传失败";
    // A "done" message shows for a second and fades out.
    static constexpr double kMessageSeconds = 1.3;
    static constexpr const char* kClassAlbumHint = "班级相册：全班的老师和家长都能看到";
    static constexpr const char* kPersonalAlbumHint = "个人相册：只有自己能看到。要让全班看到，请在班级相册里上传";

    UploadImageViewController();
    ~UploadImageViewController() override;

    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    void setImage(platform::ImagePtr image) { image_ = std::move(image); }
    const platform::ImagePtr& image() const { return image_; }
    void setEntity(std::optional<CommunityAlbumRecord> album) { entity_ = std::move(album); }
    const std::optional<CommunityAlbumRecord>& entity() const { return entity_; }
    void setAlbumName(const std::string& name) { albumName_ = name; }
    // Whether the album fixed by the opener is a class album (else personal).
    void setClassAlbum(bool classAlbum) { classAlbum_ = classAlbum; }
    bool isClassAlbum() const { return classAlbum_; }
    // Runs once after a successful upload, before the page closes.
    void setUpdateblock(std::function<void()> block) { updateblock_ = std::move(block); }

    void viewDidLoad() override;

    // The chooser button: the album chooser; a pick becomes the album.
    void onChooseFolder();
    // The send button.
    void onSend();

    bool didChooseFolder() const { return didChooseFolder_; }
    const std::vector<CommunityAlbumRecord>& arrayList() const { return arrayList_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::TextField>& folderTextField() const { return folderTextField_; }
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::Label>& albumHint() const { return albumHint_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return writeButton_; }
    const std::shared_ptr<platform::Button>& chooseButton() const { return chooseButton_; }
    bool isSending() const { return upload_.isBusy(); }

    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void choose(const CommunityAlbumRecord& album);
    // The first personal album, creating one when there is none (`mayCreate`).
    void requestPersonalAlbums(bool mayCreate);
    void createAlbum();
    // `refused`: why the picture was not kept (the service's own words, else
    // kUploadFailed); nothing when it was.
    void uploadEnded(const std::optional<std::string>& refused);
    void showAlbumHint();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);

    int type_ = 0;
    platform::ImagePtr image_;
    std::optional<CommunityAlbumRecord> entity_;
    std::string albumName_;
    std::function<void()> updateblock_;
    std::vector<CommunityAlbumRecord> arrayList_;
    bool didChooseFolder_ = false;
    bool classAlbum_ = false;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> albumHint_;
    std::shared_ptr<platform::TextField> folderTextField_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::Button> writeButton_;
    std::shared_ptr<platform::Button> chooseButton_;
    RequestSlot albums_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot create_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
