#pragma once
// The chat kit's message input bar as the program changed it: a voice/keyboard
// toggle, a text view showing emoji pictures, a picture button and a face
// button, and a hold-to-talk button in the text view's place. The chat screen
// uses ChatMessageInputView instead; the bubbles size voice messages from this
// bar's line height.
#include "platform/ui/RichTextView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
} // namespace platform

namespace hs {

class QVMessageInputViewDelegate {
public:
    virtual ~QVMessageInputViewDelegate() = default;
    virtual void didSendTextAction(const std::string& /*text*/) { }
    virtual void didChangeSendVoiceAction(bool /*changed*/) { }
    virtual void didSendFaceAction(bool /*sendFace*/) { }
    virtual void didSelectedMultipleMediaAction() { }
    virtual void didStartRecordingVoiceAction() { }
    virtual void didCancelRecordingVoiceAction() { }
    virtual void didFinishRecoingVoiceAction() { }
};

class QVMessageInputView : public platform::View, public platform::RichTextViewDelegate {
public:
    enum ButtonTag { kVoiceTag = 0, kFaceTag = 1, kMultiMediaTag = 2 };
    static constexpr double kTextViewLineHeight = 36;
    static constexpr int kMaxLines = 3; // a phone
    static constexpr double kFadeDuration = 0.2;
    static constexpr const char* kTalkTitle = "按住 说话";
    static constexpr const char* kReleaseTitle = "松开 结束";

    static double textViewLineHeight() { return kTextViewLineHeight; }
    static int maxLines() { return kMaxLines; }
    static double maxHeight() { return (maxLines() + 1) * textViewLineHeight(); }

    explicit QVMessageInputView(const platform::Rect& frame);

    std::weak_ptr<QVMessageInputViewDelegate> delegate;
    std::shared_ptr<platform::RichTextView> inputTextView() const { return inputTextView_.lock(); }
    std::shared_ptr<platform::Button> voiceChangeButton() const { return voiceChangeButton_.lock(); }
    std::shared_ptr<platform::Button> multiMediaSendButton() const { return multiMediaSendButton_.lock(); }
    std::shared_ptr<platform::Button> faceSendButton() const { return faceSendButton_.lock(); }
    std::shared_ptr<platform::Button> holdDownButton() const { return holdDownButton_.lock(); }
    const std::string& inputedText() const { return inputedText_; }
    int maxTextCount = 0;
    int messageInputViewStyle = 0;
    bool allowsSendVoice = false;
    bool allowsSendMultiMedia = false;
    bool allowsSendFace = false;

    // The bar is built once it is placed in a superview.
    void didMoveToSuperview() override;
    void messageStyleButtonClicked(platform::Control& sender);

    bool richTextViewShouldReturn(platform::RichTextView&) override;
    // The text stopped at its 140 characters (a picture counts one).
    void richTextViewDidReachMaximumCount(platform::RichTextView&) override;
    static constexpr const char* kTooLong = "最多输入140字";
    void textViewDidBeginEditing(platform::TextView&) override;

private:
    void setup();
    void setupMessageInputViewBarWithStyle(int style);
    std::shared_ptr<platform::Button> createButtonWithImage(
        const std::string& image, const std::string& highlightedImage);
    void holdDownButtonTouchDown();
    void holdDownButtonTouchUpOutside();
    void holdDownButtonTouchUpInside();

    bool built_ = false;
    std::weak_ptr<platform::RichTextView> inputTextView_;
    std::weak_ptr<platform::Button> voiceChangeButton_;
    std::weak_ptr<platform::Button> multiMediaSendButton_;
    std::weak_ptr<platform::Button> faceSendButton_;
    std::weak_ptr<platform::Button> holdDownButton_;
    std::string inputedText_;
    platform::SelfDelegate self_;
};

} // namespace hs
