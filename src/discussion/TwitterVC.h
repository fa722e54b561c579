#pragma once
// The first-generation post composer: a text with emoticons (the emoji board
// on the "表情" toggle) and at most one picture from the camera or the
// library. "发送" uploads the picture first and posts with the name the
// service gave it; a refused upload stops with the service's description and
// posts nothing. Opened with a post's id it forwards that post ("0": a new
// post). A sent post closes the composer after "发送信息成功"; anything that
// fails keeps text and picture.
#include "core/ServiceResult.h"
#include "discussion/DiscussionComposer.h"
#include "platform/ui/ImagePickerController.h"
#include "widgets/FaceBoard.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform

namespace hs {

class TwitterVC : public DiscussionComposer,
                  public platform::ImagePickerControllerDelegate,
                  public FaceBoardDelegate {
public:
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
    // "表情" / "键盘": the emoji board or the system keyboard.
    void addEmoticon();
    // "图片": the picture source sheet.
    void addPic();
    void deletePhoto();
    // The keyboard goes away and the toggle offers the emoji board again, so
    // the next toggle brings the board back.
    void backgroundTap() override;

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    void textViewDidChange(platform::TextView& textView) override;
    void faceBoardDidChangeTextViewText(FaceBoard&, platform::TextView*) override;

    const std::shared_ptr<FaceBoard>& faceBoard() const { return faceBoard_; }
    const std::shared_ptr<platform::ImageView>& theImageView() const { return theImageView_; }
    const std::shared_ptr<platform::Button>& emoticonButton() const { return emoticonButton_; }

protected:
    // The second generation keeps its drafts apart.
    TwitterVC(const std::string& draftPrefix, const std::string& forwardedId);

    void showPicture();

    platform::ImagePtr picture_;

private:
    void post(const std::string& text, const std::string& picturePath);

    std::string o_id_;
    std::shared_ptr<FaceBoard> faceBoard_;
    std::shared_ptr<platform::ImageView> theImageView_;
    std::shared_ptr<platform::Button> deletePic_;
    std::shared_ptr<platform::Button> emoticonButton_;
    std::shared_ptr<platform::Button> pictureButton_;
};

} // namespace hs
