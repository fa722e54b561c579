#pragma once
// The first-generation post composer: a text with emoticons (the emoji board
// on the toggle, whose icon offers the input it brings) and at most one
// picture from the camera or the library. A tap on the preview shows the
// picture large, where it can be deleted; the delete mark asks before it
// deletes. "发送" uploads the picture first and posts with the name the
// service gave it; a refused upload stops with the service's description and
// posts nothing. Opened with a post's id it forwards that post ("0": a new
// post). A sent post closes the composer after "发送信息成功"; anything that
// fails keeps text and picture.
#include "core/ServiceResult.h"
#include "discussion/DiscussionComposer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "widgets/FaceBoard.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
} // namespace platform

namespace hs {

class TwitterVC : public DiscussionComposer,
                  public platform::ImagePickerControllerDelegate,
                  public platform::AlertViewDelegate,
                  public FaceBoardDelegate {
public:
    static constexpr const char* kEmoticonIcon = "compose_emoticonbutton_background.png";
    static constexpr const char* kKeyboardIcon = "compose_keyboardbutton_background.png";
    static constexpr const char* kDeleteTitle = "删除";
    static constexpr const char* kDeleteMessage = "您确定要删除此图片?";
    static constexpr const char* kSendingText = "信息上传中...";
    static constexpr const char* kSentTitle = "发讨论";
    static constexpr const char* kSentMessage = "发送信息成功";
    static constexpr const char* kUploadRefused = "图片上传失败";

    // `forwardedId`: the post forwarded, "0" for a new post; without one, the
    // user default "o_id" that the older shell writes before opening it.
    explicit TwitterVC(std::optional<std::string> forwardedId = std::nullopt);
    ~TwitterVC() override;

    const std::string& o_id() const { return o_id_; }
    const platform::ImagePtr& picture() const { return picture_; }

    void viewDidLoad() override;

    void send() override;
    // The toggle: the emoji board or the system keyboard; its icon then offers the other.
    void addEmoticon();
    // "图片": the picture source sheet.
    void addPic();
    // A tap on the preview: editing ends and the picture is shown large
    // ("ShowPhotoVCNotification"), in a navigation stack of its own; a deletion
    // confirmed there comes back as "DeletePicNotification".
    void deletePic();
    // The delete mark: the alert "删除", whose second button deletes.
    void confirmDelete();
    void deletePhoto();
    void clickedButtonAtIndex(platform::AlertView& alert, int buttonIndex) override;
    // The keyboard goes away and the toggle offers the emoji board again, so
    // the next toggle brings the board back.
    void backgroundTap() override;

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    void textViewDidChange(platform::TextView& textView) override;
    void faceBoardDidChangeTextViewText(FaceBoard&, platform::TextView*) override;

    const std::shared_ptr<FaceBoard>& faceBoard() const { return faceBoard_; }
    const std::shared_ptr<platform::ImageView>& theImageView() const { return theImageView_; }
    const std::shared_ptr<platform::Button>& key_btn() const { return key_btn_; }
    const std::shared_ptr<platform::Button>& deleteMark() const { return deletePic_; }

protected:
    // The second generation keeps its drafts apart.
    TwitterVC(const std::string& draftPrefix, const std::string& forwardedId);

    void showPicture();

    platform::ImagePtr picture_;

private:
    void post(const std::string& text, const std::string& picturePath);
    void previewTapped(platform::GestureRecognizer&);

    std::string o_id_;
    std::shared_ptr<FaceBoard> faceBoard_;
    std::shared_ptr<platform::ImageView> theImageView_;
    std::shared_ptr<platform::Button> deletePic_;
    std::shared_ptr<platform::Button> key_btn_;
    // The large picture this composer showed last: only a deletion confirmed
    // there removes this composer's picture.
    std::shared_ptr<platform::ViewController> shownPicture_;
    std::shared_ptr<platform::Button> pictureButton_;
};

} // namespace hs
