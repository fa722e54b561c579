#pragma once
// "发布语音作业": a teacher chooses recipients in the recipient picker, types a
// text (edits from its 120th character on are refused, deletions never), adds a
// photo from the camera or the library and holds a button to record a voice;
// "发布" sends everything in one "sendhomework". Empty content is refused before
// missing recipients. A send that fails keeps the form; a recording replaced by
// a new one is deleted once the new one is complete. A form left unsent comes
// back the next time it opens.
#include "clients/chat/PlayerManager.h"
#include "clients/chat/RecorderManager.h"
#include "core/RequestSlot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
class ProgressHud;
class ScrollView;
} // namespace platform

namespace hs {

class VoiceHomeworkPublishViewController : public HuoDongBaseVC,
                                           public platform::TextViewDelegate,
                                           public platform::ImagePickerControllerDelegate,
                                           public RecordingDelegate,
                                           public PlayingDelegate {
public:
    static constexpr const char* kTitle = "发布语音作业";
    static constexpr std::size_t kTextLimit = 120;
    static constexpr const char* kTextLimitMessage = "您已输入120个字";
    static constexpr const char* kEmptyContent = "发送内容不能为空";
    static constexpr const char* kNoRecipients = "收件人不能为空";
    static constexpr const char* kRecordHint = "手指上划,取消发送";
    static constexpr const char* kSending = "发布中...";
    static constexpr double kVoicePanelTop = 309;
    static constexpr double kLowerPanelTop = 369;

    VoiceHomeworkPublishViewController();
    ~VoiceHomeworkPublishViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- actions
    void onContactClick();
    void onAddImage();
    void onDelImage();
    void onRecording();
    void onFinish();
    void onCancel();
    void onPlayVoice();
    void onDelVoice();
    void onSend();
    void dismissKeyBoard();
    // A touch on the form between its controls puts the keyboard away.
    void touchesBegan(const platform::Touch& touch) override;

    // --- delegates
    bool shouldChangeTextInRange(platform::TextView&, platform::Utf16Range range, const std::string& text) override;
    void textViewDidChange(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    // The recorder's reports may come from its threads: they go on on the main loop.
    void recordingFinishedWithFileName(const std::string& filePath, double time) override;
    void recordingTimeout() override;
    void recordingStopped() override;
    void recordingFailed(const std::string& failureInfoString) override;
    void levelMeterChanged(float levelMeter) override;
    void playingStoped() override;

    // --- what tests look at
    const std::string& receiver() const { return receiver_; }
    const std::string& receiverClassId() const { return receiverClassId_; }
    const std::string& recvAllName() const { return recvAllName_; }
    const platform::ImagePtr& chooseImage() const { return chooseImage_; }
    const std::optional<std::string>& currentSpxFile() const { return currentSpxFile_; }
    double currentInterval() const { return currentInterval_; }
    bool isRecording() const { return isRecording_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::ImageView>& levelImageView() const { return imageView_; }
    const std::shared_ptr<platform::Button>& recordButton() const { return recordButton_; }
    const std::shared_ptr<platform::Button>& voiceButton() const { return voiceButton_; }
    const std::shared_ptr<platform::View>& voicePanel() const { return view1_; }
    const std::shared_ptr<platform::View>& lowerPanel() const { return view2_; }
    const std::shared_ptr<platform::Label>& recverLable() const { return recverLable_; }
    bool isSending() const { return send_.isBusy(); }

private:
    void showUser(const platform::Notification& notification);
    void recorded(const std::string& filePath, double time);
    // The voice panel shown (a voice is attached) or not.
    void setViewStatus(bool withVoice, bool animated);
    void showPhoto();
    void restoreDraft();
    // After a publication: nothing of it comes back as a draft.
    void clearForm();

    std::string receiverClassId_;
    std::string receiver_;
    std::string recvAllName_;
    platform::ImagePtr chooseImage_;
    std::optional<std::string> currentSpxFile_;
    double currentInterval_ = 0;
    bool isRecording_ = false;

    std::shared_ptr<platform::View> voiceView_;
    std::shared_ptr<platform::ScrollView> scrollview_;
    std::shared_ptr<platform::Label> recverLable_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> labelPlaceholder_;
    std::shared_ptr<platform::ImageView> innerBorder_;
    std::shared_ptr<platform::Button> addImageButton_;
    std::shared_ptr<platform::Label> addLabel_;
    std::shared_ptr<platform::Button> deleteImageButton_;
    std::shared_ptr<platform::View> view1_;
    std::shared_ptr<platform::View> view2_;
    // The voice panel's place, and the lower panel's below it (with a voice).
    platform::Rect viewframe1_;
    platform::Rect viewframe2_;
    std::shared_ptr<platform::Button> voiceButton_;
    std::shared_ptr<platform::Button> recordButton_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::ProgressHud> HUD_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
