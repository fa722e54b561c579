#pragma once
// Mood publishing ("发表说说"): a text of at most 140 characters, an emotion
// code counting as one, typed with the keyboard or the emoji board and
// published to the community platform for a class (none: an empty class id).
// The counter reads "您还可以输入N字"; a text over the limit is cut at 140 with
// a toast, never inside a character or a code. After "发布成功" the opener's
// action runs and the page closes; a failed publish keeps the text.
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/EmojiMessageInputView.h"
#include "widgets/FaceBoard.h"

#include "platform/ui/RichTextView.h"
#include "platform/ui/SelfDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Label;
struct Notification;
} // namespace platform

namespace hs {

class TalkPublishViewController : public HuoDongBaseVC,
                                  public platform::RichTextViewDelegate,
                                  public EmojiMessageInputViewDelegate,
                                  public FaceBoardDelegate {
public:
    static constexpr const char* kTitle = "发表说说";
    static constexpr size_t kLimit = 140;
    static constexpr const char* kTooLong = "字数不得超过140字";
    // A "done" message shows for a second and fades out.
    static constexpr double kMessageSeconds = 1.3;

    TalkPublishViewController();
    ~TalkPublishViewController() override;

    void setClass_id(std::optional<std::string> classId) { class_id_ = std::move(classId); }
    const std::optional<std::string>& class_id() const { return class_id_; }
    // Runs once after a successful publish, before the page closes.
    void setUploadBlock(std::function<void()> block) { uploadBlock_ = std::move(block); }

    void viewDidLoad() override;

    // The navigation button and the bar's send button.
    void send();

    // The count of a text: characters (UTF-16 units) outside the emotion codes,
    // and one for each code ("(#...)", or a code of `emoji`).
    static size_t countOf(const std::string& text, const std::map<std::string, std::string>& emoji);
    // The longest start of the text whose count is at most `limit`, cut between
    // characters and codes.
    static std::string cut(const std::string& text, const std::map<std::string, std::string>& emoji, size_t limit);

    const std::shared_ptr<platform::RichTextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& counter() const { return label_; }
    const std::shared_ptr<EmojiMessageInputView>& bar() const { return inputView_; }
    bool isSending() const { return publish_.isBusy(); }

    bool shouldChangeTextInRange(
        platform::TextView&, platform::Utf16Range range, const std::string& replacement) override;
    void textViewDidChange(platform::TextView&) override;
    void emojiMessageInputViewChangeType(EmojiMessageInputView&, uint64_t inputType) override;
    void emojiMessageInputViewSend(EmojiMessageInputView&, const std::optional<std::string>&) override;
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;

private:
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);

    std::optional<std::string> class_id_;
    std::function<void()> uploadBlock_;
    std::shared_ptr<platform::RichTextView> textView_;
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<EmojiMessageInputView> inputView_;
    std::shared_ptr<FaceBoard> faceBoard_;
    RequestSlot publish_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
