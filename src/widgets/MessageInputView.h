#pragma once
// The comment bar at the bottom of the comment and feed screens: a rich text
// view (emoji codes shown as pictures), a face/keyboard toggle and a send
// button; the media variant adds an add button and, below the 40-point row, a
// panel with photo and camera buttons (its send button exists but is hidden).
// The bar only tells its delegate what the user did; the owning screen moves
// it with the keyboard, swaps the emoji board in, reads and clears the text.
// Return inserts a line break. The text view holds kTextViewMaximumCount
// characters (a picture counts one): a key at the limit is refused and a paste
// or an input method's commit is cut to it, and the bar says so once over its
// screen (kTooLong) and tells its delegate.
#include "platform/ui/ImageView.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/SelfDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class MessageInputView;

class MessageInputViewDelegate {
public:
    virtual ~MessageInputViewDelegate() = default;
    virtual void messageInputViewSend(MessageInputView&, const std::string& /*text*/) { }
    virtual void messageInputViewChangeType(MessageInputView&, uint64_t /*inputType*/) { }
    virtual void messageInputViewWillCancelEditing(MessageInputView&, const std::string& /*text*/) { }
    virtual void messageInputViewMaxText(MessageInputView&, const std::string& /*text*/) { }
    // Declared for the screens; the bar never sends it.
    virtual void messageInputViewHitReturnKey(MessageInputView&, const std::string& /*text*/) { }
    virtual void messageInputViewDidBeginEditing(MessageInputView&) { }
    virtual void messageInputViewShowMediaBtnDown() { }
    virtual void messageInputViewShowPhotoUploadBtnDown() { }
    virtual void messageInputViewShowCameraBtnDown() { }
};

class MessageInputView : public platform::ImageView, public platform::RichTextViewDelegate {
public:
    static constexpr uint64_t kInputKeyboard = 0;
    static constexpr uint64_t kInputFaces = 1;
    // The rich text view's own count.
    static constexpr size_t kTextViewMaximumCount = 60;
    static constexpr const char* kTooLong = "最多输入60字";
    // What the service takes of a comment (more than the bar lets in).
    static constexpr size_t kTextLimit = 140;

    // The text bar.
    explicit MessageInputView(const platform::Rect& frame);
    // The media variant.
    static std::shared_ptr<MessageInputView> initWithMediaFrame(const platform::Rect& frame);

    std::shared_ptr<platform::RichTextView> textView;
    std::weak_ptr<MessageInputViewDelegate> delegate;
    int64_t maxTextCount = 0; // stored for the screens; no rule reads it
    uint64_t inputType = kInputKeyboard;
    std::shared_ptr<platform::Button> faceButton;
    std::shared_ptr<platform::Button> sendButton;
    std::shared_ptr<platform::Button> addMediaButton;
    double textViewHeight = 30;
    bool isMediaType = false;

    // A 1-point light-gray line across the bar's width.
    std::shared_ptr<platform::View> getLineView() const;

    void changeKeyboard();
    void onSend();
    void showMedia();
    void showPhotoUpload();
    void showCamera();
    void onCancel();
    void onAdd();
    void adjustTextViewHeightBy(double delta);

    void textViewDidBeginEditing(platform::TextView&) override;
    void richTextViewDidReachMaximumCount(platform::RichTextView&) override;

private:
    // The text when the bar last said it stopped.
    std::string saidFull_;
    struct Media { };
    MessageInputView(const platform::Rect& frame, Media);
    void setUpBar();
    void setUpTextView(const platform::Rect& frame);
    std::shared_ptr<platform::Button> makeFaceButton(const platform::Rect& frame);

    platform::SelfDelegate self_;
};

} // namespace hs
