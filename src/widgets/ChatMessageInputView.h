#pragma once
// The chat screens' input bar. One 40-point row: a voice/keyboard toggle, a
// rich text view (or in its place a hold-to-talk button), a face/keyboard
// toggle and a multimedia button. The bar owns an emoji board and a media
// panel (photo, camera) and swaps them or the system keyboard in as the text
// view's input view. Return sends. The talk button reports its presses,
// releases and drags; the chat screen records. The text holds kTextLimit
// characters (a picture counts one): a key at the limit is refused and a paste
// or an input method's commit is cut to it, and the bar says so once over its
// screen (kTooLong) and tells its delegate.
#include "widgets/FaceBoard.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/SelfDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
} // namespace platform

namespace hs {

class ChatMessageInputView;

class ChatMessageInputViewDelegate {
public:
    virtual ~ChatMessageInputViewDelegate() = default;
    virtual void chatmessageInputViewSend(ChatMessageInputView&, const std::string& /*text*/) { }
    virtual void chatmessageInputViewChangeType(ChatMessageInputView&, uint64_t /*inputType*/) { }
    // 0: the photo album, 1: the camera.
    virtual void chatmessageInputViewNeedPhotoType(ChatMessageInputView&, uint64_t /*type*/) { }
    virtual void chatmessageInputViewWillCancelEditing(ChatMessageInputView&, const std::string& /*text*/) { }
    virtual void chatmessageInputViewMaxText(ChatMessageInputView&, const std::string& /*text*/) { }
    // Declared for the screens; the bar never sends these two.
    virtual void chatmessageInputViewHitReturnKey(ChatMessageInputView&, const std::string& /*text*/) { }
    virtual void didSelectedMultipleMediaAction() { }
    virtual void didStartRecordingVoiceAction() { }
    virtual void didFinishRecoingVoiceAction() { }
    virtual void didCancelRecordingVoiceAction() { }
    virtual void didDragOutsideAction() { }
    virtual void didDragInsideAction() { }
};

class ChatMessageInputView : public platform::ImageView,
                             public platform::RichTextViewDelegate,
                             public FaceBoardDelegate {
public:
    static constexpr uint64_t kInputKeyboard = 0;
    static constexpr uint64_t kInputVoice = 1;
    static constexpr uint64_t kInputMedia = 2;
    static constexpr uint64_t kInputFaces = 3;
    static constexpr size_t kTextLimit = 140;
    static constexpr const char* kTooLong = "最多输入140字";

    explicit ChatMessageInputView(const platform::Rect& frame);

    std::shared_ptr<platform::RichTextView> textView;
    std::weak_ptr<ChatMessageInputViewDelegate> delegate;
    int64_t maxTextCount = 0; // stored for the screen; no rule reads it
    uint64_t inputType = kInputKeyboard;
    std::shared_ptr<platform::Button> voiceButton;
    std::shared_ptr<platform::Button> talkButton;
    std::shared_ptr<platform::Button> faceButton;
    std::shared_ptr<platform::Button> multiMediabutton;
    double textViewHeight = 30;
    std::shared_ptr<FaceBoard> faceBoard;
    std::shared_ptr<platform::View> mediaPanel;

    // The voice, face and multimedia buttons' action.
    void changeKeyboard(platform::Control& sender);
    void pickup();
    void snap();
    void holdDownButtonTouchDown();
    void holdDownButtonTouchUpOutside();
    void holdDownButtonTouchUpInside();
    void holdDownDragOutside();
    void holdDownDragInside();
    void onSend();
    void onCancel();
    void onAdd();
    void adjustTextViewHeightBy(double delta);

    // Emoji board.
    void didSelectedEmonji(FaceBoard& board, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard& board) override;
    // Text view.
    bool richTextViewShouldReturn(platform::RichTextView&) override;
    void richTextViewDidReachMaximumCount(platform::RichTextView&) override;
    // The emoji board or the media panel gone down (a send, a tap on the list):
    // the bar is back in the keyboard state, its face button showing the face.
    void textViewDidEndEditing(platform::TextView&) override;

private:
    // The text when the bar last said it stopped.
    std::string saidFull_;
    void buildMediaPanel();
    void tellChangeType();
    void closeMediaPanel();
    void setButtonImages(platform::Button& button, const std::string& normal, const std::string& highlighted);

    platform::SelfDelegate self_;
    // While the bar itself swaps what the text view takes, its end of editing is no going down.
    bool swapping_ = false;
};

} // namespace hs
